#!/usr/bin/env bash
# Time on the calling thread per notification when the desktop's notification server
# never answers: a private session bus (dbus-run-session), the test notification server
# in its never-answering mode, and sorvane-notify-bench in a scratch HOME.
#
#   bench/notify/notifications.sh [notifications=100]
#   BUILD=<build folder> bench/notify/notifications.sh ...    another build (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${BUILD:-$root/build}" && pwd)
count=${1:-100}
for program in sorvane-notify-bench fake_notification_server; do
  [ -x "$build/bin/$program" ] || { echo "missing $build/bin/$program: build it first" >&2; exit 1; }
done
home=$(mktemp -d /tmp/sorvane-notify-bench-XXXXXX)
trap 'rm -rf "$home"' EXIT

dbus-run-session --config-file="$root/tests/app/notify/private_session_bus.conf" -- bash -c '
  build=$1 home=$2 count=$3
  "$build/bin/fake_notification_server" --never-answer /dev/null &
  server=$!
  trap "kill $server 2>/dev/null || true" EXIT
  for _ in $(seq 200); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
      grep -q "boolean true" && break
    sleep 0.05
  done
  HOME=$home "$build/bin/sorvane-notify-bench" "$count"
' bash "$build" "$home" "$count"
