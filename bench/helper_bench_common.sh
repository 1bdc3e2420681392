# Sourced by the helper benchmarks (helper_watch.sh, helper_changes.sh, helper_costs.sh,
# helper_initial_pass.sh, helper_verification_walk.sh): the built programs' paths and
# the check that they are built, a temporary HOME and tree under $work (removed at
# exit, with any helper still running), readers of /proc, and starting and stopping one
# helper at a time.
#
#   work_prefix=<name> . bench/helper_bench_common.sh

helper=build/bin/Sorvane-Helper
converter=build/bin/sorvane-convert
generator=build/bin/sorvane-gen-tree

# Stops with a hint when a program the benchmark runs is not built.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "missing $program: run ./scripts/build.sh first" >&2; exit 1; }
  done
}

work=$(mktemp -d "/tmp/${work_prefix:-sorvane-bench}-XXXXXX")
home=$work/home
tree=$work/tree
config_dir="$home/Library/Application Support/Sorvane"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
status_kib() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
now() { date +%s.%N; }
# Paths below $1 that hold a decomposed Hangul leading consonant (U+1100..U+1112 start
# with E1 84).
nfd_count() { find "$1" | LC_ALL=C grep -c $'\xe1\x84' || true; }

write_config() { # $1 = log file path, or empty for the default
  mkdir -p "$config_dir"
  local log=""
  [ -n "$1" ] && log=", \"log_file\": \"$1\""
  printf '{"checked_folders": ["%s"]%s}' "$tree" "$log" >"$config_dir/config.json"
}
start_helper() { HOME=$home "$1" >>"$work/helper.out" 2>&1 & pid=$!; } # $1 = the helper
stop_helper() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }
# $1: a generated tree of $2 entries, every entry dated back, so that a helper's initial
# pass takes them all (it leaves entries changed in the last 5 s to a poll).
generate_old_tree() {
  "$generator" "$1" "$2" >/dev/null
  find "$1" -exec touch -h -d "2024-01-01 00:00" {} +
}
