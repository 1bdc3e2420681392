#!/usr/bin/env bash
# Applies .clang-format (clang-format 14, Debian's clang-format-14) to every tracked C++
# file, or with --check changes nothing and lists the files that differ from it (status
# 1 when there are any). The test command runs the check before it builds.
#
#   scripts/format.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

formatter="$(command -v clang-format-14 || true)"
if [ -z "$formatter" ]; then
  echo "format.sh: clang-format-14 is not installed (scripts/setup.sh --test installs it)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  # One formatter per batch of files; each difference is a warning naming its file.
  mapfile -t differ < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 100 "$formatter" --style=file --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  if [ ${#differ[@]} -gt 0 ]; then
    printf '%s\n' "${differ[@]}"
    echo "format.sh: ${#differ[@]} of ${#files[@]} files differ from .clang-format (scripts/format.sh applies it)" >&2
    exit 1
  fi
  echo "format.sh: all ${#files[@]} C++ files follow .clang-format"
elif [ $# -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 100 "$formatter" --style=file -i
else
  echo "usage: $0 [--check]" >&2
  exit 2
fi
