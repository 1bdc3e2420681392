#!/usr/bin/env bash
# The helper's resident size on a settled tree after its initial pass and after the
# next verification walk (five minutes later), and the CPU that walk took.
#
#   bench/helper_verification_walk.sh [entries=1000000] [other-helper]
#
# The tree is converted once by sorvane-convert, so the helper starts on a settled
# tree; its initial pass is over when its CPU time almost stops rising. Memory is
# read from /proc/<pid>/status (VmRSS, VmHWM) after the pass and again once the
# walk's CPU has come and gone.
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-1000000}
other=${2:-}

work_prefix=sorvane-verification-walk
. bench/helper_bench_common.sh
require_built "$helper" "$converter" "$generator"

echo "Generating $entries entries ..."
generate_old_tree "$work/source" "$entries"
HOME=$work/convert-home "$converter" "$work/source" >/dev/null || true

measure() { # $1 = the helper, $2 = its label
  rm -rf "$home" "$work/tree"
  cp -a "$work/source" "$work/tree"
  tree=$(cd "$work/tree" && pwd -P)
  write_config ""
  start_helper "$1"
  # The initial pass (and the full walk after it that the overflowing event queue
  # asks for): over once two seconds pass with less than 0.1 s of CPU, the idle polls'.
  local last=-1000 ticks
  sleep 5
  while ticks=$(cpu_ticks "$pid"); [ $((ticks - last)) -ge $((hz / 10)) ]; do
    last=$ticks
    sleep 2
  done
  local rss1 hwm1 cpu1
  rss1=$(status_kib "$pid" VmRSS)
  hwm1=$(status_kib "$pid" VmHWM)
  cpu1=$ticks
  # The verification walk runs at the first poll five minutes after the first walk.
  sleep 320
  local rss2 hwm2 cpu2
  rss2=$(status_kib "$pid" VmRSS)
  hwm2=$(status_kib "$pid" VmHWM)
  cpu2=$(cpu_ticks "$pid")
  stop_helper
  printf '%-22s after the initial pass: VmRSS %6.1f MiB, VmHWM %6.1f MiB (CPU %.2f s)\n' "$2" \
    "$(echo "$rss1 / 1024" | bc -l)" "$(echo "$hwm1 / 1024" | bc -l)" "$(echo "$cpu1 / $hz" | bc -l)"
  printf '%-22s after the walk:         VmRSS %6.1f MiB, VmHWM %6.1f MiB (the walk and polls: CPU %.2f s)\n' \
    "" "$(echo "$rss2 / 1024" | bc -l)" "$(echo "$hwm2 / 1024" | bc -l)" \
    "$(echo "($cpu2 - $cpu1) / $hz" | bc -l)"
}

measure "$helper" "Sorvane-Helper"
if [ -n "$other" ]; then
  measure "$other" "$(basename "$other") (other)"
fi
