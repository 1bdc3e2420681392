#!/usr/bin/env bash
# Sets everything up, checks the C++ files against .clang-format, builds with warnings as
# errors (preset werror, into build/), checks the naming rule (.clang-tidy, with the
# build's compile database) and the layers of app/ (scripts/layers.sh), fuzzes the
# readers of outside input for about a minute, then runs every test through CTest (its summary comes last); CTest also makes
# the Debian package and tries it (label package).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --test
./scripts/format.sh --check
./scripts/build.sh werror
./scripts/naming.sh --check
./scripts/layers.sh --check
# A minute of fuzzing (12 seconds per target) in a separate sanitizer build; a crash or
# a failed check fails the run.
./scripts/fuzz.sh 12
ctest --preset werror -j"$(nproc)"
