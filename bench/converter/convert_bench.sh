#!/usr/bin/env bash
# Measures sorvane-convert against convmv and against the floor (sorvane-convert-floor,
# a minimal walk that renames the same entries with one no-replace rename each) on
# generated trees. The three take turns on fresh copies of the same tree (each copy
# is made outside the timed part, the order rotates every round), and /usr/bin/time
# records wall time, CPU time and peak memory of every run.
#
#   bench/converter/convert_bench.sh [entries ...]      default: 10000 100000
#   ROUNDS=5 (runs per program and size), TMPDIR picks where the trees live.
#
# convmv's rules differ: it skips no name, renames symbolic links and rewrites their
# targets, and renames children before their parents. It runs on the same trees all
# the same, as the tool users already know for this job.
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=build/bin
generator=$bin/sorvane-gen-tree
for program in "$bin/sorvane-convert" "$bin/sorvane-convert-floor" "$generator"; do
  if [ ! -x "$program" ]; then
    echo "missing $program: run ./scripts/build.sh first" >&2
    exit 1
  fi
done
for tool in convmv /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run ./scripts/setup.sh first" >&2; exit 1; }
done

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
rounds=${ROUNDS:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-convert-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The converter writes the central log below HOME: keep it away from the real one.
export HOME="$work/home"
mkdir -p "$HOME"
log="$HOME/Library/Application Support/Sorvane/sorvane.log"
results="$work/results.tsv"
here=bench/converter

fresh_copy() {
  rm -rf "$work/run"
  cp -a "$1" "$work/run"
  sync
}

# run <size> <name> <command...>: one timed run on a fresh copy of the tree.
run() {
  local size=$1 name=$2
  shift 2
  fresh_copy "$work/tree-$size"
  rm -f "$log"
  local status=0
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || status=$?
  # sorvane-convert ends with 1 when a rename clashed: the tree holds clashes on purpose.
  if [ "$status" -ne 0 ] && ! [ "$name" = sorvane-convert ] || [ "$status" -gt 1 ]; then
    echo "$name failed:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  # (time puts "Command exited with non-zero status" before its figures then.)
  local lines_bytes=0
  [ -f "$log" ] && lines_bytes=$(stat -c %s "$log")
  printf '%s\t%s\t%s\t%s\n' "$size" "$name" "$(tail -n 1 "$work/time" | tr ' ' '\t')" "$lines_bytes" >>"$results"
}

printf 'size\tprogram\twall\tuser\tsys\tmaxrss_kb\tlog_bytes\n' >"$results"

# The fixed part of the converter's memory: a run on an empty folder.
mkdir -p "$work/empty"
/usr/bin/time -f "%M" -o "$work/time" "$bin/sorvane-convert" "$work/empty" >/dev/null
baseline_kb=$(cat "$work/time")

for size in "${sizes[@]}"; do
  echo "== $size entries: generating the tree"
  "$generator" "$work/tree-$size" "$size" 1

  # Correctness first, outside the measurements: the converter's result is checked
  # against the source, and the floor must rename exactly the same entries.
  fresh_copy "$work/tree-$size"
  status=0
  "$bin/sorvane-convert" "$work/run" >"$work/out" || status=$?
  [ "$status" -le 1 ] || { echo "sorvane-convert failed with $status" >&2; exit 1; }
  tail -n 1 "$work/out"
  python3 "$here/check_conversion.py" "$work/tree-$size" "$work/run"
  (cd "$work/run" && find . | sort) >"$work/converted.txt"
  fresh_copy "$work/tree-$size"
  "$bin/sorvane-convert-floor" "$work/run" >/dev/null
  (cd "$work/run" && find . | sort) >"$work/floor.txt"
  cmp -s "$work/converted.txt" "$work/floor.txt" || { echo "the floor renamed other entries" >&2; exit 1; }

  echo "== $size entries: $rounds rounds"
  programs=(sorvane-convert floor convmv)
  for ((round = 0; round < rounds; round++)); do
    # The order rotates, so no program always follows the same one.
    for ((i = 0; i < 3; i++)); do
      case ${programs[(round + i) % 3]} in
        sorvane-convert) run "$size" sorvane-convert "$bin/sorvane-convert" "$work/run" ;;
        floor) run "$size" floor "$bin/sorvane-convert-floor" "$work/run" ;;
        convmv) run "$size" convmv convmv -f utf8 -t utf8 --nfc -r --notest "$work/run" ;;
      esac
    done
  done
done

python3 "$here/convert_bench_report.py" "$results" "$baseline_kb"
