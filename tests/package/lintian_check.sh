#!/usr/bin/env bash
# lintian_check.sh <build>: Debian's package checker on the package made by
# Package.Build. No error and no warning; information tags only from the list below,
# each with the reason it stays.
set -euo pipefail
build="$1"
package=$(ls "$build"/sorvane_*.deb)
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/setup.sh --test installs it)"
  exit 1
fi

# No warning is allowed.
allowed_warnings=()
# Information tags that stay.
allowed_info=(
  # CPack's strip keeps the compiler's version note; a few hundred bytes per program.
  binary-has-unneeded-section
  # The application bundles its interface font (Pretendard, not in Debian's archive) and
  # loads it from its own resources; it is not offered to other programs.
  font-in-non-font-package
  font-outside-font-dir
  # The bundle's resources carry their README and the licences that must travel with
  # the font and the icon; the copyright file in /usr/share/doc/sorvane repeats them.
  package-contains-documentation-outside-usr-share-doc
  # sorvane-convert is built with _FORTIFY_SOURCE=2 like every program, but none of
  # its calls has a buffer whose size the compiler knows, so none is replaced by a
  # checked one (Package.Hardening checks the others).
  hardening-no-fortify-functions
  # The application's compressed resources (icons, fonts) happen to hold letter runs
  # that lintian's speller reads as misspelt words.
  spelling-error-in-binary
)

output=$(lintian --display-info --tag-display-limit 0 "$package" 2>/dev/null)
echo "$output"
status=0
while read -r level _ tag _; do
  case "$level" in
    E:) echo "lintian error: $tag"; status=1 ;;
    W:) [[ " ${allowed_warnings[*]} " == *" $tag "* ]] || { echo "lintian warning: $tag"; status=1; } ;;
    I:) [[ " ${allowed_info[*]} " == *" $tag "* ]] || { echo "unexplained lintian information: $tag"; status=1; } ;;
  esac
done <<<"$output"
[ $status -eq 0 ] && echo "lintian: no error, no warning"
exit $status
