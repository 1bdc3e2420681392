#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again.
#   scripts/setup.sh          what building and running the application needs (start.sh)
#   scripts/setup.sh --package   that plus what making the Debian package needs (package.sh)
#   scripts/setup.sh --test      all of that plus what the tests, benchmarks and fuzzing
#                                need (test.sh)
set -euo pipefail

# Building the programs (scdoc turns the manual pages into roff), and running the application (on a virtual display when there
# is none, scripts/virtual_display.sh: Xvfb with icewm, a Korean font for its title bars,
# xwininfo to see its tray come up; libcanberra, GIO and the freedesktop sound theme for
# the event sound).
packages=(
  build-essential cmake ninja-build pkg-config git scdoc
  libicu-dev nlohmann-json3-dev
  libcurl4-openssl-dev libplist-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libcanberra-dev libglib2.0-dev sound-theme-freedesktop
  xvfb xauth icewm fonts-noto-cjk x11-utils
)
# Making the Debian package (dpkg-shlibdeps) and checking its desktop files.
package_packages=(dpkg-dev desktop-file-utils appstream)
# The tests, benchmarks, fuzzing and the format check (scripts/format.sh); systemd and
# util-linux's unshare/nsenter for the tests with a real user manager.
test_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  imagemagick fonts-noto-color-emoji xdotool
  dbus at-spi2-core lintian
  systemd util-linux unzip rsync
  hyperfine convmv time procps python3 openssl unicode-data bzip2 bash-completion
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14 clang-tidy-14
)

case "${1:-}" in
  "") ;;
  --package) packages+=("${package_packages[@]}") ;;
  --test) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--package|--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
