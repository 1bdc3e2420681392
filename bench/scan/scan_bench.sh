#!/usr/bin/env bash
# Measures sorvane-scan (text and --json) against its floor (sorvane-scan-floor, a
# minimal C program that prints the same report with the same system calls) on
# generated trees and on a chain of nested NFD folders. The programs take turns on the
# same tree (the order rotates every round) under /usr/bin/time, which records wall
# time, CPU time and peak memory; the report goes to a file, as a script would keep it.
#
#   bench/scan/scan_bench.sh [entries ...]        default: 100000 1000000
#   ROUNDS=5 (runs per program and size), CHAIN=4000 (levels of the chain, 0: none),
#   BEFORE=<an older sorvane-scan> to measure it in the same run, TMPDIR picks where
#   the trees live.
set -euo pipefail
cd "$(dirname "$0")/../.."

bin=build/bin
for program in "$bin/sorvane-scan" "$bin/sorvane-scan-floor" "$bin/sorvane-gen-tree"; do
  [ -x "$program" ] || { echo "missing $program: run ./scripts/build.sh first" >&2; exit 1; }
done
command -v /usr/bin/time >/dev/null || { echo "missing /usr/bin/time: run ./scripts/setup.sh first" >&2; exit 1; }

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
rounds=${ROUNDS:-5}
chain=${CHAIN:-4000}
before=${BEFORE:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-scan-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
results="$work/results.tsv"
printf 'tree\tprogram\twall\tuser\tsys\tmaxrss_kb\treport_bytes\n' >"$results"

# run <tree label> <program label> <command...>: one timed run, its report kept aside.
run() {
  local tree=$1 name=$2
  shift 2
  local status=0
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/out-$name" 2>"$work/err" || status=$?
  if [ "$status" -gt 1 ]; then
    echo "$name failed ($status):" >&2
    cat "$work/err" >&2
    exit 1
  fi
  printf '%s\t%s\t%s\t%s\n' "$tree" "$name" "$(tail -n 1 "$work/time" | tr ' ' '\t')" \
    "$(stat -c %s "$work/out-$name")" >>"$results"
}

# measure <tree label> <folder>: correctness first, then the timed rounds.
measure() {
  local label=$1 tree=$2
  local programs=(scan floor scan-json floor-json)
  [ -z "$before" ] || programs+=(before before-json)
  for mode in "" --json; do
    "$bin/sorvane-scan" $mode "$tree" >"$work/scan.out" || [ $? -eq 1 ]
    "$bin/sorvane-scan-floor" $mode "$tree" >"$work/floor.out" || [ $? -eq 1 ]
    cmp -s "$work/scan.out" "$work/floor.out" || { echo "the floor's report${mode:+ ($mode)} differs" >&2; exit 1; }
  done
  echo "== $label: $rounds rounds"
  local count=${#programs[@]}
  for ((round = 0; round < rounds; round++)); do
    for ((i = 0; i < count; i++)); do
      case ${programs[(round + i) % count]} in
        scan) run "$label" scan "$bin/sorvane-scan" "$tree" ;;
        floor) run "$label" floor "$bin/sorvane-scan-floor" "$tree" ;;
        scan-json) run "$label" scan-json "$bin/sorvane-scan" --json "$tree" ;;
        floor-json) run "$label" floor-json "$bin/sorvane-scan-floor" --json "$tree" ;;
        before) run "$label" before "$before" "$tree" ;;
        before-json) run "$label" before-json "$before" --json "$tree" ;;
      esac
    done
  done
}

for size in "${sizes[@]}"; do
  echo "== $size entries: generating the tree"
  "$bin/sorvane-gen-tree" "$work/tree-$size" "$size" 1
  measure "$size" "$work/tree-$size"
  rm -rf "$work/tree-$size"
done

if [ "$chain" -gt 0 ]; then
  echo "== a chain of $chain nested NFD folders"
  # Built level by level relative to the folder before: the whole path is far beyond
  # what one path may hold.
  python3 - "$work/chain" "$chain" <<'PY'
import os, sys, unicodedata
root, levels = sys.argv[1], int(sys.argv[2])
os.mkdir(root)
fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
name = unicodedata.normalize("NFD", "깊은 폴더")
for _ in range(levels):
    os.mkdir(name, dir_fd=fd)
    child = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
    os.close(fd)
    fd = child
os.close(os.open(unicodedata.normalize("NFD", "바닥.txt"), os.O_CREAT | os.O_WRONLY, dir_fd=fd))
os.close(fd)
PY
  measure "chain $chain" "$work/chain"
  # GNU rm walks relative to open folders; a removal by paths would fail here.
  rm -rf "$work/chain"
fi

# Medians per tree and program, and each program's ratio to the floor of its form.
awk -F'\t' '
  NR == 1 { next }
  { key = $1 SUBSEP $2; n[key]++; wall[key, n[key]] = $3; cpu[key, n[key]] = $4 + $5; rss[key, n[key]] = $6
    bytes[key] = $7; if (!($1 in seen)) { seen[$1] = 1; trees[++t] = $1 } if (!($2 in seenp)) { seenp[$2] = 1; progs[++p] = $2 } }
  function median(arr, key, count,   i, j, v, tmp) {
    for (i = 1; i <= count; i++) v[i] = arr[key, i] + 0
    for (i = 1; i <= count; i++) for (j = i + 1; j <= count; j++) if (v[j] < v[i]) { tmp = v[i]; v[i] = v[j]; v[j] = tmp }
    return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
  }
  END {
    printf "%-12s %-12s %8s %8s %10s %12s %10s %10s\n", "tree", "program", "wall_s", "cpu_s", "maxrss_MiB", "report_MiB", "wall/floor", "cpu/floor"
    for (a = 1; a <= t; a++) for (b = 1; b <= p; b++) {
      key = trees[a] SUBSEP progs[b]; if (!(key in n)) continue
      floor = (progs[b] ~ /json/) ? "floor-json" : "floor"; fkey = trees[a] SUBSEP floor
      w = median(wall, key, n[key]); c = median(cpu, key, n[key]); r = median(rss, key, n[key])
      fw = median(wall, fkey, n[fkey]); fc = median(cpu, fkey, n[fkey])
      printf "%-12s %-12s %8.2f %8.2f %10.1f %12.1f %10.2f %10.2f\n", trees[a], progs[b], w, c, r / 1024, bytes[key] / 1048576, (fw > 0 ? w / fw : 0), (fc > 0 ? c / fc : 0)
    }
  }' "$results"
