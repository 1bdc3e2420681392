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
#   churn  CHURN decomposed names made in a watched folder, seen by the helper (it has
#          logged them, to /dev/null, and gone quiet), then removed before they settle;
#          ROUNDS times: the helper's resident memory (VmRSS) after each round
set -euo pipefail
cd "$(dirname "$0")/.."

other=${1:-}
wide_sizes=${WIDE-40000 80000}
churn=${CHURN:-40000}
rounds=${ROUNDS:-3}
run_seconds=${SECONDS_PER_RUN:-20}
helper=build/bin/Sorvane-Helper
for program in "$helper" ${other:+"$other"}; do
  [ -x "$program" ] || { echo "missing $program: build it first" >&2; exit 1; }
done

work_prefix=sorvane-costs
. bench/helper_bench_common.sh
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
import os, sys, unicodedata
folder, count, round_ = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for i in range(count):
    name = unicodedata.normalize("NFD", "오고 가는 이름 %s-%06d.txt" % (round_, i))
    open(os.path.join(folder, name), "w").close()
PY
}
# Waits until the helper's CPU time stands still for two seconds (its poll is over).
wait_quiet() {
  local before after=-1
  while :; do
    before=$(cpu_ticks "$pid")
    sleep 2
    after=$(cpu_ticks "$pid")
    [ "$after" -eq "$before" ] && return
  done
}

for program in "$helper" ${other:+"$other"}; do
  rm -rf "$tree"
  mkdir -p "$tree"
  write_config /dev/null
  start_helper "$program"
  sleep 3
  line="churn of $churn names: $program: VmRSS $(( $(status_kib "$pid" VmRSS) / 1024 )) MiB at start"
  for round in $(seq 1 "$rounds"); do
    make_names "$round"
    sleep 1
    wait_quiet
    find "$tree" -name '*.txt' -delete
    sleep 1
    wait_quiet # the polls that find them gone
    line="$line, $(( $(status_kib "$pid" VmRSS) / 1024 )) MiB after round $round"
  done
  stop_helper
  echo "$line"
done
