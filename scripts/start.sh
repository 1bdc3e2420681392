#!/usr/bin/env bash
# Sets everything up, builds the application, and starts it on the current user's
# configuration. Only what the application needs is installed and built, into
# build-app/ (the tests, benchmarks and fuzz targets belong to scripts/test.sh, whose
# build/ stays its own). launchd is a macOS service: the application and the agent tool
# use its stand-in beside the bundle (build-app/launchd/), and the stand-in's login step
# starts every agent in ~/Library/LaunchAgents as a login would, so an installed helper
# agent runs again. Without a display it starts a virtual one (Xvfb) with icewm, a
# window manager with a system tray, so the window and the tray icon have somewhere to
# live.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh --dir build-app -DSORVANE_BUILD_TESTS=OFF -DSORVANE_BUILD_BENCH=OFF

echo "Login step: starting every agent in ~/Library/LaunchAgents (launchd stand-in)."
./build-app/launchd/launchd-login || echo "(some agents could not be started; see above)"

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  n=99
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
  started+=("$!")
  export DISPLAY=":$n"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  # icewm's own fonts lack Hangul: give its title bars a Korean font.
  export ICEWM_PRIVCFG="${XDG_RUNTIME_DIR:-/tmp}/sorvane-icewm"
  mkdir -p "$ICEWM_PRIVCFG"
  printf 'TitleFontNameXft="Noto Sans CJK KR:size=11"\nToolTipFontNameXft="Noto Sans CJK KR:size=10"\n' \
    >"$ICEWM_PRIVCFG/preferences"
  icewm >/dev/null 2>&1 &
  started+=("$!")
  sleep 1
  echo "No display found: started a virtual display $DISPLAY (Xvfb) with icewm and its system tray."
  echo "Look at it with: DISPLAY=$DISPLAY import -window root sorvane.png"
fi

echo "Starting Sorvane (build-app/Sorvane.app/Contents/MacOS/Sorvane). Closing the window keeps it in the tray."
./build-app/Sorvane.app/Contents/MacOS/Sorvane
