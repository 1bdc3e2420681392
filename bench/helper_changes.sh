#!/usr/bin/env bash
# What a running Sorvane-Helper costs on a settled tree and how fast it follows changes,
# for the built helper and, when given, a second helper (for instance one built from an
# earlier commit), one after the other on the same tree in one run.
#
#   bench/helper_changes.sh [entries=100000] [other-helper]
#
# The tree is generated and converted once (by the built helper, log to /dev/null).
# Then each helper in turn, with the default log:
#   idle     CPU per second over 60 s after a 10 s start (its first pass), peak memory
#   latency  from the last write of a new NFD file (5 files, one at a time, in a folder
#            three levels down) to its rename; median
#   burst    10,000 new NFD files in 100 new nested NFD folders (10 chains of 10),
#            written at once: time until every one is renamed, CPU for the burst, and
#            the peak memory after it
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-100000}
other=${2:-}
idle_seconds=60

work_prefix=sorvane-changes
. bench/helper_bench_common.sh
require_built "$helper" "$generator" ${other:+"$other"}

echo "Generating $entries entries ..."
"$generator" "$tree" "$entries"
tree=$(cd "$tree" && pwd -P)
deep=$(find "$tree" -mindepth 3 -maxdepth 3 -type d ! -path '*/.*' ! -path '*.app*' | LC_ALL=C grep -v $'\xe1\x84' | head -1)

echo "Converting the tree once (log to /dev/null) ..."
write_config /dev/null
start_helper "$helper"
previous=-1 steady=0
while [ "$steady" -lt 3 ]; do
  sleep 4
  count=$(nfd_count "$tree")
  if [ "$count" -eq "$previous" ]; then steady=$((steady + 1)); else steady=0; fi
  previous=$count
done
stop_helper
echo "  settled: $previous paths still hold NFD names (clashes, bundle, system files)"

measure() { # $1 = label, $2 = helper
  local label=$1 program=$2
  write_config ""
  rm -f "$config_dir/sorvane.log"
  start_helper "$program"
  sleep 10
  local t0 c0 t1 c1
  t0=$(now) c0=$(cpu_ticks "$pid")
  sleep "$idle_seconds"
  t1=$(now) c1=$(cpu_ticks "$pid")
  local idle_hwm
  idle_hwm=$(status_kib "$pid" VmHWM)
  local idle_cpu
  idle_cpu=$(awk -v a="$c0" -v b="$c1" -v s="$t0" -v e="$t1" -v hz="$hz" 'BEGIN { printf "%.4f", (b - a) / hz / (e - s) }')

  local latencies=""
  for i in 1 2 3 4 5; do
    local written
    written=$(python3 - "$deep" "$label$i" <<'PY'
import os, sys, time, unicodedata
path = os.path.join(sys.argv[1], unicodedata.normalize("NFD", "지연 측정 " + sys.argv[2] + ".txt"))
with open(path, "w") as f:
    f.write("x" * 1000)
print("%.6f" % time.time())
PY
)
    local target="$deep/지연 측정 $label$i.txt"
    while [ ! -e "$target" ]; do sleep 0.01; done
    latencies="$latencies $(awk -v w="$written" -v r="$(now)" 'BEGIN { printf "%.2f", r - w }')"
  done
  local latency
  latency=$(echo "$latencies" | tr ' ' '\n' | grep . | sort -n | sed -n 3p)

  local burst="$tree/burst-$label"
  mkdir "$burst"
  sleep 2
  local bt0 bc0
  bt0=$(now) bc0=$(cpu_ticks "$pid")
  python3 - "$burst" <<'PY'
import os, sys, unicodedata
nfd = lambda s: unicodedata.normalize("NFD", s)
for chain in range(10):
    folder = sys.argv[1]
    for level in range(10):
        folder = os.path.join(folder, nfd("묶음 %d-%d" % (chain, level)))
        os.mkdir(folder)
        for n in range(100):
            with open(os.path.join(folder, nfd("새 파일 %d.txt" % n)), "w") as f:
                f.write("burst")
PY
  local written_at
  written_at=$(now)
  while [ "$(nfd_count "$burst")" -gt 0 ]; do
    sleep 0.2
    if awk -v s="$bt0" -v n="$(now)" 'BEGIN { exit !(n - s > 300) }'; then echo "  burst not done after 300 s" >&2; break; fi
  done
  local bt1 bc1
  bt1=$(now) bc1=$(cpu_ticks "$pid")
  local renamed
  renamed=$(find "$burst" -type f -name '새 파일 *' | wc -l)
  local burst_hwm
  burst_hwm=$(status_kib "$pid" VmHWM)
  stop_helper
  rm -rf "$burst"
  rm -f "$deep"/지연*

  printf '%s: idle CPU %s s/s, idle VmHWM %.1f MiB; latency median %s s (%s); burst: %s of 10000 renamed in %.1f s (%.1f s after the last write), CPU %.2f s, VmHWM %.1f MiB\n' \
    "$label" "$idle_cpu" "$(awk -v k="$idle_hwm" 'BEGIN { print k / 1024 }')" "$latency" "${latencies# }" \
    "$renamed" "$(awk -v a="$bt0" -v b="$bt1" 'BEGIN { print b - a }')" \
    "$(awk -v a="$written_at" -v b="$bt1" 'BEGIN { print b - a }')" \
    "$(awk -v a="$bc0" -v b="$bc1" -v hz="$hz" 'BEGIN { print (b - a) / hz }')" \
    "$(awk -v k="$burst_hwm" 'BEGIN { print k / 1024 }')"
}

measure built "$helper"
[ -n "$other" ] && measure other "$other"
exit 0
