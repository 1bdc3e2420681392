#!/usr/bin/env bash
# The helper's initial pass over a tree it is given, beside sorvane-convert on a copy
# of the same tree: wall time, CPU time and peak memory of each, and their ratios.
#
#   bench/helper_initial_pass.sh [entries=100000] [other-helper]
#
# The helper runs with the default log (the log is part of its cost); its pass is over
# when it logs the initial pass's notification event. With `other-helper` (for
# instance the helper built from an earlier commit) that helper is measured the same
# way on another copy.
set -euo pipefail
cd "$(dirname "$0")/.."

entries=${1:-100000}
other=${2:-}

work_prefix=sorvane-initial-pass
. bench/helper_bench_common.sh
require_built "$helper" "$converter" "$generator"

echo "Generating $entries entries ..."
generate_old_tree "$work/source" "$entries"
fresh_copy() { rm -rf "$1"; cp -a "$work/source" "$1"; }

fresh_copy "$work/converted"
echo "sorvane-convert ..."
HOME=$work/convert-home /usr/bin/time -f "%e %U %S %M" -o "$work/convert.time" \
  "$converter" "$work/converted" >/dev/null || [ $? -eq 1 ] # 1: some names clash, as generated
read -r c_wall c_user c_sys c_kib < <(tail -n 1 "$work/convert.time") # after a note of a non-zero status
c_cpu=$(echo "$c_user + $c_sys" | bc -l)
printf '%-22s wall %7.2f s  CPU %7.2f s  peak %7.1f MiB  (%s NFD names left)\n' sorvane-convert \
  "$c_wall" "$c_cpu" "$(echo "$c_kib / 1024" | bc -l)" "$(nfd_count "$work/converted")"

measure_helper() { # $1 = the helper, $2 = its label
  rm -rf "$home"
  fresh_copy "$work/tree"
  tree=$(cd "$work/tree" && pwd -P)
  write_config ""
  local log="$config_dir/sorvane.log"
  local start
  start=$(now)
  start_helper "$1"
  until [ -f "$log" ] && grep -q -e '알림 이벤트: 초기 NFC 변환' "$log"; do
    kill -0 "$pid" 2>/dev/null || { echo "the helper ended early" >&2; cat "$work/helper.out" >&2; exit 1; }
    sleep 0.1
  done
  local wall ticks kib
  wall=$(echo "$(now) - $start" | bc -l)
  ticks=$(cpu_ticks "$pid")
  kib=$(status_kib "$pid" VmHWM)
  stop_helper
  local cpu
  cpu=$(echo "$ticks / $hz" | bc -l)
  printf '%-22s wall %7.2f s  CPU %7.2f s  peak %7.1f MiB  (%s NFD names left, log %s MiB)\n' "$2" \
    "$wall" "$cpu" "$(echo "$kib / 1024" | bc -l)" "$(nfd_count "$work/tree")" \
    "$(echo "$(stat -c %s "$log") / 1048576" | bc -l | cut -c1-5)"
  printf '%-22s wall %.2fx, CPU %.2fx the converter\n' "" "$(echo "$wall / $c_wall" | bc -l)" \
    "$(echo "$cpu / $c_cpu" | bc -l)"
}

measure_helper "$helper" "Sorvane-Helper"
if [ -n "$other" ]; then
  measure_helper "$other" "$(basename "$other") (other)"
fi
