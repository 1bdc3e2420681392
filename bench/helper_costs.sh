#!/usr/bin/env bash
# What a running Sorvane-Helper costs where one folder is wide and where names come and
# go, for the built helper and, when given, a second helper (one built from an earlier
# commit, say), one after the other in one run.
#
#   bench/helper_costs.sh [other-helper]
#   WIDE="40000 80000" CHURN=40000 ROUNDS=3 SECONDS_PER_RUN=20 bench/helper_costs.sh
#
#   wide   a watched folder holding WIDE subfolders (each run on its own tree), one file
#          in it touched twice a second: the helper's CPU per second over
#          SECONDS_PER_RUN, after its first pass
#   churn  CHURN decomposed names made in a watched folder (a minute old), seen once by
#          the helper (polling every 5 seconds, log to /dev/null: it recorded their
#          sizes for the stability rule), then removed before its next look renames them;
#          ROUNDS times: the helper's heap in use after each round (glibc's
#          malloc_stats, called through gdb when it is installed) and its resident
#          memory (VmRSS, which also holds memory freed but not given back)
set -euo pipefail
cd "$(dirname "$0")/.."

other=${1:-}
wide_sizes=${WIDE-40000 80000}
churn=${CHURN:-40000}
rounds=${ROUNDS:-3}
run_seconds=${SECONDS_PER_RUN:-20}
work_prefix=sorvane-costs
. bench/helper_bench_common.sh
require_built "$helper" ${other:+"$other"}
log="$config_dir/sorvane.log"

cpu_per_second() { # $1 = pid, $2 = seconds; touches $tree/touched twice a second meanwhile
  local t0 c0 t1 c1 end
  t0=$(now) c0=$(cpu_ticks "$1")
  end=$(awk -v t="$t0" -v s="$2" 'BEGIN { printf "%.3f", t + s }')
  while awk -v n="$(now)" -v e="$end" 'BEGIN { exit !(n < e) }'; do
    touch "$tree/touched"
    sleep 0.5
  done
  t1=$(now) c1=$(cpu_ticks "$1")
  awk -v a="$c0" -v b="$c1" -v s="$t0" -v e="$t1" -v hz="$hz" 'BEGIN { printf "%.3f", (b - a) / hz / (e - s) }'
}

for size in $wide_sizes; do
  rm -rf "$tree"
  mkdir -p "$tree"
  (cd "$tree" && seq -f "folder %06g" 1 "$size" | xargs -d '\n' mkdir && touch touched)
  for program in "$helper" ${other:+"$other"}; do
    write_config ""
    rm -f "$log"
    start_helper "$program"
    sleep 10 # the first pass and the watches
    cpu=$(cpu_per_second "$pid" "$run_seconds")
    hwm=$(status_kib "$pid" VmHWM)
    stop_helper
    echo "wide $size subfolders, one file touched twice a second: $program: CPU $cpu s per second, VmHWM $((hwm / 1024)) MiB"
  done
done

make_names() { # $1 = round
  python3 - "$tree" "$churn" "$1" <<'PY'
import os, sys, time, unicodedata
folder, count, round_ = sys.argv[1], int(sys.argv[2]), sys.argv[3]
old = time.time() - 60  # old enough for the stability rule to record their sizes
for i in range(count):
    path = os.path.join(folder, unicodedata.normalize("NFD", "오고 가는 이름 %s-%06d.txt" % (round_, i)))
    open(path, "w").close()
    os.utime(path, (old, old))
PY
}
# Bytes of heap the helper has in use (its allocator's total), or "?" without gdb.
heap_in_use() {
  command -v gdb >/dev/null || { echo "?"; return; }
  gdb -p "$pid" -batch -ex 'call (void)malloc_stats()' >/dev/null 2>&1 || true
  tail -4 "$work/helper.out" | awk '/in use bytes/ { printf "%.1f", $5 / 1048576 }'
}
memory() { echo "heap $(heap_in_use) MiB, VmRSS $(( $(status_kib "$pid" VmRSS) / 1024 )) MiB"; }

# Waits until the helper has made one look (its CPU time moved, then stood still for a
# second). Polls are 5 seconds apart here, so the next look is still to come.
wait_for_one_look() {
  local start now
  start=$(cpu_ticks "$pid")
  while [ "$(cpu_ticks "$pid")" -eq "$start" ]; do sleep 0.2; done
  while :; do
    now=$(cpu_ticks "$pid")
    sleep 1
    [ "$(cpu_ticks "$pid")" -eq "$now" ] && return
  done
}

for program in "$helper" ${other:+"$other"}; do
  rm -rf "$tree"
  mkdir -p "$tree"
  mkdir -p "$config_dir"
  printf '{"checked_folders": ["%s"], "log_file": "/dev/null", "check_interval": 5}' "$tree" >"$config_dir/config.json"
  start_helper "$program"
  sleep 3
  line="churn of $churn names: $program: $(memory) at start"
  for round in $(seq 1 "$rounds"); do
    make_names "$round"
    wait_for_one_look # the names seen, their sizes recorded, none renamed yet
    find "$tree" -name '*.txt' -delete
    wait_for_one_look # the look that finds them gone
    line="$line; $(memory) after round $round"
  done
  stop_helper
  echo "$line"
done
