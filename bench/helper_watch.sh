#!/usr/bin/env bash
# Runs the built Sorvane-Helper in a temporary HOME watching a generated tree and
# reports its peak memory (VmHWM) and its CPU use per second at the default interval.
#
#   bench/helper_watch.sh [entries=100000] [seconds=20]
#
# Phase 1 (settle): the helper converts the tree's NFD names, with its log sent to
# /dev/null so that tens of thousands of log lines do not dominate; it is stopped once
# the number of decomposed names stops falling. Phase 2 (watch): a fresh helper with
# the default log watches the settled tree, as it would a user's converted folder;
# its CPU is sampled over `seconds` after a short warm-up.
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-100000}
seconds=${2:-20}
warmup=5
settle_limit=900

work_prefix=sorvane-watch
. bench/helper_bench_common.sh
require_built "$helper" "$generator"

echo "Generating $entries entries ..."
"$generator" "$tree" "$entries"
tree=$(cd "$tree" && pwd -P)

echo "Phase 1: converting the tree (log to /dev/null) ..."
write_config /dev/null
start=$(date +%s.%N)
start_helper "$helper"
previous=-1
steady=0
while [ "$steady" -lt 3 ]; do
  sleep 4
  kill -0 "$pid" 2>/dev/null || { echo "the helper ended early; its output:" >&2; cat "$work/helper.out" >&2; exit 1; }
  count=$(nfd_count "$tree")
  if [ "$count" -eq "$previous" ]; then steady=$((steady + 1)); else steady=0; fi
  previous=$count
  if awk -v s="$start" -v now="$(date +%s.%N)" -v limit="$settle_limit" 'BEGIN { exit !(now - s > limit) }'; then
    echo "not settled after ${settle_limit}s" >&2
    break
  fi
done
settle_seconds=$(awk -v s="$start" -v now="$(date +%s.%N)" 'BEGIN { printf "%.0f", now - s }')
settle_hwm=$(status_kib "$pid" VmHWM)
settle_cpu=$(awk -v t="$(cpu_ticks "$pid")" -v hz="$hz" 'BEGIN { printf "%.1f", t / hz }')
stop_helper
echo "  settled in ${settle_seconds}s (measured every 4 s), ${previous} paths still hold NFD names" \
  "(clashes, bundle, system files); CPU ${settle_cpu}s; VmHWM $((settle_hwm / 1024)) MiB"

echo "Phase 2: watching the settled tree with the default log for ${seconds}s after ${warmup}s ..."
write_config ""
start_helper "$helper"
sleep "$warmup"
t0=$(date +%s.%N)
c0=$(cpu_ticks "$pid")
sleep "$seconds"
t1=$(date +%s.%N)
c1=$(cpu_ticks "$pid")
hwm=$(status_kib "$pid" VmHWM)
rss=$(status_kib "$pid" VmRSS)
threads=$(status_kib "$pid" Threads)
stop_helper

cpu=$(awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
  'BEGIN { printf "%.3f", (c1 - c0) / hz / (t1 - t0) }')
log_lines=$(wc -l <"$config_dir/sorvane.log")
printf 'entries %s: VmHWM %.1f MiB (target < 40), VmRSS %.1f MiB, %s threads, CPU %s s per second, %s log lines\n' \
  "$entries" "$(awk -v k="$hwm" 'BEGIN { print k / 1024 }')" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
  "$threads" "$cpu" "$log_lines"
