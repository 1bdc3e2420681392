#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, runs every test through CTest,
# then fuzzes the readers of outside input for about a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh -DSORVANE_WERROR=ON
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
# A minute of fuzzing (12 seconds per target) in a separate sanitizer build; a crash or
# a failed check fails the run.
./scripts/fuzz.sh 12
