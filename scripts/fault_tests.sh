#!/usr/bin/env bash
# Runs the fault tests (tests/faults) from the test command's build (build/, preset
# werror). Without an argument in the short form the test command uses; with --full in
# the full form: 20 kill rounds, trees of 10,000 entries, thousands of configuration
# changes and log lines (several minutes). Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--full" ]; then
  export SORVANE_FAULT_FULL=1
  shift
fi
exec ctest --preset werror --timeout 1800 -L faults "$@"
