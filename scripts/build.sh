#!/usr/bin/env bash
# Configures and builds the project (programs land in <folder>/bin).
#   scripts/build.sh [cmake options...]                  everything into build/
#   scripts/build.sh --dir <folder> [cmake options...]   into another folder
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
if [ "${1:-}" = "--dir" ]; then
  dir="$2"
  shift 2
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir" -j"$(nproc)"
