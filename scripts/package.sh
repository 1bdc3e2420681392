#!/usr/bin/env bash
# Makes the Debian package: build-app/sorvane_<version>_<arch>.deb (the version is
# project(... VERSION) in CMakeLists.txt). Installs what is missing, builds the programs
# without the tests (preset release, the folder start.sh uses), then runs CPack.
# Install it with: sudo apt install ./build-app/sorvane_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --package
./scripts/build.sh release
cpack --preset release
ls build-app/sorvane_*.deb
