#!/usr/bin/env bash
# Sets everything up, builds the application, and starts it on the current user's
# configuration. Only what the application needs is installed and built, into
# build-app/ (the tests, benchmarks and fuzz targets belong to scripts/test.sh, whose
# build/ stays its own). launchd is a macOS service: the application and the agent tool
# use its stand-in beside the bundle (build-app/launchd/), and the stand-in's login step
# starts every agent in ~/Library/LaunchAgents as a login would, so an installed helper
# agent runs again. Without a display it starts a virtual one (Xvfb) with icewm, a
# window manager with a system tray (scripts/virtual_display.sh), so the window and the
# tray icon have somewhere to live.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh release

echo "Login step: starting every agent in ~/Library/LaunchAgents (launchd stand-in)."
./build-app/launchd/launchd-login || echo "(some agents could not be started; see above)"

if [ -z "${DISPLAY:-}" ]; then
  exec {display_out}< <(exec ./scripts/virtual_display.sh)
  display_pid=$!
  trap 'kill "$display_pid" 2>/dev/null || true' EXIT
  read -r -u "$display_out" DISPLAY || { echo "start.sh: the virtual display did not start" >&2; exit 1; }
  export DISPLAY
  echo "No display found: started a virtual display $DISPLAY (Xvfb) with icewm and its system tray."
  echo "Look at it with: DISPLAY=$DISPLAY import -window root sorvane.png"
fi

echo "Starting Sorvane (build-app/Sorvane.app/Contents/MacOS/Sorvane). Closing the window keeps it in the tray."
./build-app/Sorvane.app/Contents/MacOS/Sorvane
