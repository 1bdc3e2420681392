#!/usr/bin/env bash
# Application start-up: time from starting the bundle's Sorvane until its main window is
# mapped on the display, in a fresh HOME with the introduction already finished.
# Without a display it starts a virtual one (Xvfb) with icewm: scripts/virtual_display.sh.
#
#   bench/app_startup.sh [rounds=10]
#
# The window is looked for every 10 ms (xdotool), so each figure is up to ~15 ms late.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-10}
app=build/Sorvane.app/Contents/MacOS/Sorvane
[ -x "$app" ] || { echo "missing $app: run ./scripts/build.sh first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing: run ./scripts/setup.sh" >&2; exit 1; }

work=$(mktemp -d /tmp/sorvane-startup-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  exec {display_out}< <(exec ./scripts/virtual_display.sh)
  pids+=($!)
  read -r -u "$display_out" DISPLAY || { echo "the virtual display did not start" >&2; exit 1; }
  export DISPLAY
  echo "No display found: started a virtual display $DISPLAY (Xvfb) with icewm."
fi

title=$(printf '\xec\x86\x8c\xeb\xa5\xb4\xeb\xb0\x94\xeb\x84\xa4') # the window title
now_ms() { date +%s%3N; }
times=()
for ((round = 1; round <= rounds; round++)); do
  home=$work/home-$round
  mkdir -p "$home/Library/Application Support/Sorvane"
  printf '{"onboarding_completed": true}' >"$home/Library/Application Support/Sorvane/config.json"
  # A runtime folder of its own: a Sorvane the user runs on this display would otherwise
  # be the one instance, and the started program would only hand over to it.
  mkdir -m 700 "$home/run"
  start=$(now_ms)
  HOME=$home XDG_RUNTIME_DIR=$home/run "$app" >"$work/app.out" 2>&1 &
  app_pid=$!
  shown=""
  while [ -z "$shown" ]; do
    kill -0 "$app_pid" 2>/dev/null || { echo "the application ended early:" >&2; cat "$work/app.out" >&2; exit 1; }
    shown=$(xdotool search --onlyvisible --pid "$app_pid" --name "^$title\$" 2>/dev/null | head -n1 || true)
    [ -n "$shown" ] || sleep 0.01
    if [ $(( $(now_ms) - start )) -gt 30000 ]; then echo "no window after 30 s" >&2; exit 1; fi
  done
  elapsed=$(( $(now_ms) - start ))
  times+=("$elapsed")
  echo "round $round: window shown after ${elapsed} ms"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
done

printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "start-up to the first shown window over %d runs: median %d ms, min %d ms, max %d ms\n", NR, median, v[1], v[NR]
}'
