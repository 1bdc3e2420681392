#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh -DSORVANE_WERROR=ON
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
