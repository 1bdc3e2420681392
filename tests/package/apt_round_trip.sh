#!/usr/bin/env bash
# apt_round_trip.sh <build>: installs the package made by Package.Build with apt-get,
# checks that its commands work, removes it, and checks that no file of the package is
# left in the system. Needs root and a machine where no sorvane package is installed
# (it never touches one that is), and whose installed packages already satisfy its
# dependencies: it installs nothing but the package and changes no other package.
# Exits 77 (skipped) otherwise.
set -euo pipefail
build="$1"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' sorvane 2>/dev/null | grep -q "ok installed"; then
  echo "skipped: a sorvane package is already installed here; not touching it"
  exit 77
fi
package=$(ls "$build"/sorvane_*.deb)
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=120)

# Only the package itself may come and go: look first at what apt would do.
others=$("${apt[@]}" -s install "$package" | grep -E '^(Inst|Remv|Conf)' | grep -v '^\(Inst\|Conf\) sorvane ' || true)
if [ -n "$others" ]; then
  echo "skipped: installing the package would change other packages here:"
  echo "$others"
  exit 77
fi

# Every path the package holds, as dpkg-deb lists them ("./usr/bin/sorvane" -> /usr/bin/sorvane).
mapfile -t paths < <(dpkg-deb --fsys-tarfile "$package" | tar -t | sed -e 's|^\.||' -e 's|/$||' | grep -v '^$')

"${apt[@]}" install "$package"
trap '"${apt[@]}" remove sorvane >/dev/null 2>&1 || true' EXIT
status=0
for command in sorvane sorvane-agent sorvane-convert sorvane-scan; do
  if [ ! -x "/usr/bin/$command" ]; then
    echo "missing after install: /usr/bin/$command"
    status=1
  fi
done
# The agent tool runs from the installation, in a home of its own.
home=$(mktemp -d)
# A fresh home has no agent: status 4 ("not installed").
agent_status=0
out=$(HOME="$home" PATH=/usr/bin:/bin /usr/bin/sorvane-agent status) || agent_status=$?
[ "$agent_status" -eq 4 ] || { echo "unexpected status exit: $agent_status"; status=1; }
echo "$out" | grep -q "스크립트 경로: /usr/lib/sorvane/Sorvane.app/Contents/MacOS/Sorvane-Helper" ||
  { echo "unexpected status: $out"; status=1; }
rm -rf "$home"

"${apt[@]}" remove sorvane
trap - EXIT
# What is left: files, links and the package's own folders. Folders that other
# packages share (/usr/bin, /usr/share/icons/...) stay, as they should.
for path in "${paths[@]}"; do
  if [ -L "$path" ] || [ -f "$path" ]; then
    echo "left behind: $path"
    status=1
  fi
done
for folder in /usr/lib/sorvane; do
  if [ -e "$folder" ]; then
    echo "left behind: $folder"
    status=1
  fi
done
if dpkg-query -W sorvane >/dev/null 2>&1 && [ -n "$(dpkg-query -W -f='${db:Status-Abbrev}' sorvane | tr -d ' ')" ] &&
  ! dpkg-query -W -f='${db:Status-Abbrev}' sorvane | grep -q '^un'; then
  echo "dpkg still knows the package: $(dpkg-query -W -f='${db:Status-Abbrev}' sorvane)"
  status=1
fi
[ $status -eq 0 ] && echo "installed, ran and removed: nothing of the package is left"
exit $status
