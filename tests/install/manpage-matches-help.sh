#!/usr/bin/env bash
# Every option (--name) and settings key (Key=) that `quillet --help` names is
# in the manual page, and the manual page names no other.
set -euo pipefail
quillet=$1 page=$2
help_source="'quillet --help' (src/app/main.cpp, kUsage)"
page_source="the manual page (resources/quillet.1.in)"

help=$("$quillet" --help)
# The page's text: no comment lines, font changes and escaped hyphens undone.
text=$(sed -E -e '/^\.\\"/d' -e 's/\\f(\[[^]]*\]|\(..|.)//g' -e 's/\\-/-/g' "$page")

options() { grep -oE -- '--[a-z][a-z0-9-]*' | LC_ALL=C sort -u; }
# CamelCase before "=": Umlaute=..., but not the placeholder KEY=VALUE.
keys() { grep -oE '\b[A-Z][A-Za-z0-9]*[a-z][A-Za-z0-9]*=' | tr -d = | LC_ALL=C sort -u; }

missing=0
compare() { # kind, list from --help, list from the page
  local token
  for token in $(LC_ALL=C comm -23 <(echo "$2") <(echo "$3")); do
    echo "$1 $token is in $help_source but not in $page_source"
    missing=1
  done
  for token in $(LC_ALL=C comm -13 <(echo "$2") <(echo "$3")); do
    echo "$1 $token is in $page_source but not in $help_source"
    missing=1
  done
}
compare option "$(options <<<"$help")" "$(options <<<"$text")"
compare "settings key" "$(keys <<<"$help")" "$(keys <<<"$text")"
exit $missing
