#!/usr/bin/env bash
# Checks the layers of the desktop application (HACKING.md, "Layers: what may depend on
# what"): a file in a folder of app/ may include "app/<folder>/..." of its own folder or
# of a folder in a lower layer, never one of its own layer or above. Lists every include
# that breaks this and every folder of app/ the order below does not place; with
# --check the status is 1 when there is any. The test command runs it after the build.
#
#   scripts/layers.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers of app/, the lowest first (HACKING.md draws the same order).
layers=(
  "branding conversion scan central_log update_rules" # Qt-free
  "notify update"                                     # the notification chain, the update checker
  "base"                                              # the leaves on Qt Core
  "resources widgets"
  "theme"
  "auto_conversion manual_tools folders notifications update_check" # the areas
  "dialogs"
  "main_window" # the wiring
  "startup tools" # the programs
)

declare -A layer_of
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do
    layer_of[$folder]=$i
  done
done

findings=()
for dir in app/*/; do
  folder="$(basename "$dir")"
  if [ -z "${layer_of[$folder]+set}" ]; then
    findings+=("app/$folder/: a folder in no layer (add it to scripts/layers.sh and HACKING.md)")
  fi
done
for file in app/*.cpp app/*.h; do
  [ -e "$file" ] && findings+=("$file: a file outside the folders of app/")
done

while IFS=: read -r file line text; do
  from="${file#app/}"
  from="${from%%/*}"
  to="$(sed -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/([^/"]+)/.*|\1|' <<<"$text")"
  [ "$from" = "$to" ] && continue
  [ -z "${layer_of[$from]+set}" ] && continue # reported above
  if [ -z "${layer_of[$to]+set}" ]; then
    findings+=("$file:$line: includes app/$to/, a folder in no layer")
  elif [ "${layer_of[$to]}" -ge "${layer_of[$from]}" ]; then
    findings+=("$file:$line: $from includes $to, which is not below it")
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/[^/"]+/' app --include='*.h' --include='*.cpp' | sort)

if [ "${#findings[@]}" -eq 0 ]; then
  echo "layers.sh: no findings"
  exit 0
fi
printf '%s\n' "${findings[@]}"
echo "layers.sh: ${#findings[@]} findings" >&2
if [ "${1:-}" = "--check" ]; then
  exit 1
fi
