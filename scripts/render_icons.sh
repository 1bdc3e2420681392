#!/usr/bin/env bash
# Renders the icon PNGs in resources/ from their SVG sources; commit the results.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh release >/dev/null
render() { QT_QPA_PLATFORM=offscreen ./build-app/bin/render-svg "$1" "$2" "$3"; }
render resources/source/app_icon.svg resources/app_icon.png 512
render resources/menubar_icon.svg resources/menubar_icon.png 22
render resources/menubar_icon.svg resources/menubar_icon@2x.png 44
render resources/menubar_icon.svg resources/menubar_icon@3x.png 66
echo "Rendered resources/app_icon.png and resources/menubar_icon{,@2x,@3x}.png"
