#!/usr/bin/env bash
# Sets everything up, builds, and starts Sorvane on the current user's configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
echo "Starting Sorvane-Helper in the foreground (Ctrl+C stops it)."
echo "Watched folders come from ~/Library/Application Support/Sorvane/config.json."
exec ./build/bin/Sorvane-Helper
