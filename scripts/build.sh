#!/usr/bin/env bash
# Configures and builds one of the presets in CMakePresets.json (programs land in
# <folder>/bin):
#   scripts/build.sh [preset] [cmake options...]
# werror (the default): everything, warnings as errors, into build/ (the test command's)
# dev: the same with warnings shown only, into build-dev/
# asan: dev with the address and undefined-behaviour sanitizers, into build-asan/
# release: the programs without tests or benchmarks, into build-app/ (start.sh, package.sh)
# fuzz: the libFuzzer targets with clang, into build-fuzz/ (fuzz.sh)
# Further options go to the configure step (e.g. -DCMAKE_BUILD_TYPE=Debug).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=werror
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset="$1"
  shift
fi
# Configured every time: the preset, not an earlier command, decides the cache's settings.
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
