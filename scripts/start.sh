#!/usr/bin/env bash
# Sets everything up, builds, and starts Sorvane on the current user's configuration.
# launchd is a macOS service: its stand-in (build/launchd/) goes first on the search
# path, and its login step starts every agent in ~/Library/LaunchAgents as a login
# would. Without an installed agent, the helper runs in the foreground instead.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
export PATH="$PWD/build/launchd:$PATH"
agent_tool="$PWD/build/Sorvane.app/Contents/MacOS/sorvane-agent"

echo "Login step: starting every agent in ~/Library/LaunchAgents."
./build/launchd/launchd-login || echo "(some agents could not be started; see above)"

if "$agent_tool" status | grep -q "실행중: True"; then
  echo "Sorvane-Helper runs under its login agent. To manage it:"
  echo "  PATH=\"$PWD/build/launchd:\$PATH\" $agent_tool status|restart|uninstall"
else
  echo "No login agent is installed; install one with:"
  echo "  PATH=\"$PWD/build/launchd:\$PATH\" $agent_tool install"
  echo "Starting Sorvane-Helper in the foreground (Ctrl+C stops it)."
  echo "Watched folders come from ~/Library/Application Support/Sorvane/config.json."
  exec ./build/bin/Sorvane-Helper
fi
