#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, fuzzes the readers of outside
# input for about a minute, then runs every test through CTest (its summary comes last);
# CTest also makes the Debian package and tries it (label package).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --test
./scripts/build.sh -DSORVANE_WERROR=ON
# A minute of fuzzing (12 seconds per target) in a separate sanitizer build; a crash or
# a failed check fails the run.
./scripts/fuzz.sh 12
(cd build && ctest --output-on-failure -j"$(nproc)" --timeout 600)
