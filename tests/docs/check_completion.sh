#!/bin/sh
# check_completion.sh <script>: the completion script loads in bash and completes each
# command's options, a folder, and the agent's command words.
set -eu
exec bash -c '
set -u
source "$1"
for command in sorvane-convert sorvane-scan sorvane-agent; do
  complete -p "$command" >/dev/null || { echo "no completion for $command"; exit 1; }
done
cd "$(mktemp -d)"
mkdir "a folder"
complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); "$function"; printf "%s|" "${COMPREPLY[@]}"; }
function=_sorvane_convert
[ "$(complete_words sorvane-convert --dry)" = "--dry-run|" ] || { echo "convert options"; exit 1; }
[ "$(complete_words sorvane-convert "a ")" = "a folder|" ] || { echo "convert folders"; exit 1; }
[ "$(complete_words sorvane-convert -- -)" = "|" ] || { echo "after --"; exit 1; }
function=_sorvane_agent
[ "$(complete_words sorvane-agent st)" = "status|" ] || { echo "agent words"; exit 1; }
rmdir "a folder"
' sh "$1"
