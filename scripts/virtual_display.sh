#!/usr/bin/env bash
# Starts a virtual X display: Xvfb with icewm, a window manager with a system tray, whose
# title bars and task bar get a Korean font (icewm's own have no Hangul). Prints the
# display's name (":N") as the one line on stdout once the tray is up, then keeps both
# running until it is ended (SIGTERM, SIGINT or SIGHUP), when it stops them and removes
# icewm's settings folder. Fails with status 1 when either does not come up.
#
#   exec {fd}< <(scripts/virtual_display.sh); pid=$!; read -r -u "$fd" DISPLAY
#
# With --no-tray, icewm runs without its tray (a desktop such as stock GNOME) and the
# display is named once icewm is up; SIGUSR1 then restarts icewm with its tray, and the
# script prints "tray" once the tray is up (a tray that comes after the applications).
#
# The one place that starts a virtual display: scripts/start.sh, bench/app_startup.sh and
# the end-to-end tests (tests/app/support/x11_session.cpp) all run this script.
set -euo pipefail

tray_now=yes
[ "${1:-}" = "--no-tray" ] && tray_now=""

settings=$(mktemp -d "${TMPDIR:-/tmp}/sorvane-display-XXXXXX")
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$settings"
}
trap stop EXIT
trap 'exit 0' TERM INT HUP

# Xvfb picks a free display itself and names it on descriptor 3, so displays started at
# the same moment are never shared.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$settings/display" >/dev/null 2>&1 &
pids+=("$!")
for _ in $(seq 200); do [ -s "$settings/display" ] && break; sleep 0.05; done
[ -s "$settings/display" ] || { echo "virtual_display.sh: Xvfb did not start" >&2; exit 1; }
display=":$(head -n1 "$settings/display")"

cat >"$settings/prefoverride" <<'PREFS'
TitleFontNameXft="Noto Sans CJK KR:size=12"
NormalTaskBarFontNameXft="Noto Sans CJK KR:size=12"
ActiveTaskBarFontNameXft="Noto Sans CJK KR:size=12:bold"
ToolTipFontNameXft="Noto Sans CJK KR:size=10"
PREFS
start_icewm() { # $1: "yes" for the tray
  cp "$settings/prefs" "$settings/prefoverride"
  [ -n "$1" ] || echo "TaskBarEnableSystemTray=0" >>"$settings/prefoverride"
  DISPLAY=$display ICEWM_PRIVCFG=$settings icewm >/dev/null 2>&1 &
  icewm_pid=$!
  pids+=("$icewm_pid")
}
wait_for() { # $1: a window name in the tree; icewm's own windows show it is up
  for _ in $(seq 300); do
    if DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -q "\"$1\""; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}
cp "$settings/prefoverride" "$settings/prefs"
start_icewm "$tray_now"
if [ -n "$tray_now" ]; then
  # Ready once icewm's tray window exists: applications started earlier find no tray.
  wait_for SystemTray || { echo "virtual_display.sh: icewm's tray did not appear on $display" >&2; exit 1; }
else
  wait_for TaskBar || { echo "virtual_display.sh: icewm did not come up on $display" >&2; exit 1; }
  later() {
    kill "$icewm_pid" 2>/dev/null || true
    wait "$icewm_pid" 2>/dev/null || true
    start_icewm yes
    wait_for SystemTray && echo "tray"
  }
  trap later USR1
fi

echo "$display"
# Until a signal ends the script (wait returns early for a trapped signal), or both end.
while true; do
  wait || true
  [ -n "$(jobs -r)" ] || break
done
