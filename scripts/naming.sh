#!/usr/bin/env bash
# Checks the naming rule in .clang-tidy (HACKING.md, "Naming and files") with Debian's
# clang-tidy-14 over every source folder, using the compile database of the werror
# build (build/compile_commands.json: run scripts/build.sh werror first). Lists every
# finding; with --check the status is 1 when there is any. The test command runs the
# check after the build.
#
#   scripts/naming.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

# The source folders; their headers are checked through the files that
# include them (HeaderFilterRegex in .clang-tidy names the same folders).
folders='agent|shared|converter|platform|app|helper|tests'

runner="$(command -v run-clang-tidy-14 || true)"
if [ -z "$runner" ]; then
  echo "naming.sh: clang-tidy-14 is not installed (scripts/setup.sh --test installs it)" >&2
  exit 2
fi
if [ ! -f build/compile_commands.json ]; then
  echo "naming.sh: build/compile_commands.json is missing (run scripts/build.sh werror)" >&2
  exit 2
fi

output="$(mktemp)"
trap 'rm -f "$output"' EXIT
# The build's GCC warning options are unknown to clang; they are not what is checked here.
"$runner" -p build -j"$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "^$PWD/($folders)/.*\.cpp\$" >"$output" 2>&1 || true

# One line per finding (a header included by several files is reported once), without
# the colours clang-tidy adds.
mapfile -t findings < <(sed 's/\x1b\[[0-9;]*m//g' "$output" |
  grep -E '^/.*: (warning|error): ' | sed "s|^$PWD/||" | sort -u)
if [ "${#findings[@]}" -eq 0 ]; then
  echo "naming.sh: no findings"
  exit 0
fi
printf '%s\n' "${findings[@]}"
echo "naming.sh: ${#findings[@]} findings" >&2
if [ "${1:-}" = "--check" ]; then
  exit 1
fi
