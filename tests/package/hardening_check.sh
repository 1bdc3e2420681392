#!/usr/bin/env bash
# hardening_check.sh <root>: the installed programs of the unpacked package carry
# Debian's hardening, as readelf shows it: immediate binding (BIND_NOW) and read-only
# relocations (GNU_RELRO), the stack protector (__stack_chk_fail) and checked string
# functions (a __*_chk import).
set -euo pipefail
root="$1"
programs=(
  usr/bin/sorvane-convert
  usr/bin/sorvane-scan
  usr/lib/sorvane/Sorvane.app/Contents/MacOS/Sorvane
  usr/lib/sorvane/Sorvane.app/Contents/MacOS/Sorvane-Helper
  usr/lib/sorvane/Sorvane.app/Contents/MacOS/sorvane-agent
  usr/lib/sorvane/launchd/launchctl
  usr/lib/sorvane/launchd/launchd-login
)
# Built with _FORTIFY_SOURCE like the others, but without a call whose buffer size the
# compiler knows, so nothing in it is replaced by a checked function.
no_checked_calls=(usr/bin/sorvane-convert)

status=0
fail() { echo "$1: $2"; status=1; }
for program in "${programs[@]}"; do
  file="$root/$program"
  [ -f "$file" ] || { fail "$program" "missing"; continue; }
  readelf -dW "$file" | grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || fail "$program" "no BIND_NOW"
  readelf -lW "$file" | grep -q GNU_RELRO || fail "$program" "no GNU_RELRO"
  symbols=$(readelf --dyn-syms -W "$file")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program" "no stack protector"
  if [[ " ${no_checked_calls[*]} " != *" $program "* ]]; then
    grep -oE '__[a-z0-9_]+_chk\b' <<<"$symbols" | grep -qvx '__stack_chk' ||
      fail "$program" "no checked (FORTIFY) functions"
  fi
done
[ $status -eq 0 ] && echo "all ${#programs[@]} programs hardened"
exit $status
