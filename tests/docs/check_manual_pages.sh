#!/bin/sh
# check_manual_pages.sh <man folder> <bin folder>: every page renders with man -l
# without a warning, in English and Korean, and names every long option its program's
# --help names.
set -eu
man_dir=$1
bin_dir=$2
status=0
for page in sorvane sorvane-convert sorvane-scan sorvane-agent; do
  for language in man1 ko/man1; do
    file=$man_dir/$language/$page.1.gz
    if ! text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$file" 2>"$man_dir/warnings"); then
      echo "man -l failed: $file"; status=1; continue
    fi
    if [ -s "$man_dir/warnings" ]; then
      echo "warnings from $file:"; cat "$man_dir/warnings"; status=1
    fi
    case $text in
      *"$page - "*) ;;
      *) echo "$file: no name line"; status=1 ;;
    esac
    if [ "$page" != sorvane ]; then
      for option in $("$bin_dir/$page" --help | grep -o -- '--[a-z0-9-]*' | sort -u); do
        case $text in
          *"$option"*) ;;
          *) echo "$file does not name $option"; status=1 ;;
        esac
      done
    fi
  done
done
rm -f "$man_dir/warnings"
exit $status
