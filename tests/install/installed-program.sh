#!/usr/bin/env bash
# The installed program, run from another folder with relative file names:
# --version, a convert and an xml-diff on the test fixtures, and nothing
# written beside the program.
set -euo pipefail
quillet=$1 data=$2 version=$3
bin=$(dirname "$quillet")
beside=$(ls -A "$bin")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data/convert/indented.html" "$data/convert/tohtml-unix.settings" \
   "$data/xmldiff/enc-utf8.xml" "$data/xmldiff/enc-latin1.xml" "$work/"
cd "$work"
fail() { echo "$*"; exit 1; }

out=$("$quillet" --version) || fail "--version failed"
[ "$out" = "Tarnwick Quillet $version" ] || fail "--version printed \"$out\""

"$quillet" convert --settings tohtml-unix.settings indented.html >converted.html 2>bytes.txt ||
  fail "convert failed: $(cat bytes.txt)"
cmp converted.html "$data/convert/indented.tohtml-unix.expected.html" ||
  fail "convert wrote other bytes than tests/data/convert/indented.tohtml-unix.expected.html"

# The two files' only child differs in the value of its attribute "wert".
status=0
"$quillet" xml-diff enc-utf8.xml enc-latin1.xml >diff.txt || status=$?
[ $status -eq 1 ] || fail "xml-diff of different files ended with $status, not 1"
[ "$(head -n 1 diff.txt)" = $'child 0\r' ] || fail "xml-diff printed: $(cat -A diff.txt)"
status=0
"$quillet" xml-diff --ignore wert enc-utf8.xml enc-latin1.xml >diff.txt || status=$?
[ $status -eq 0 ] && [ ! -s diff.txt ] || fail "xml-diff --ignore wert ended with $status: $(cat -A diff.txt)"

[ "$(ls -A "$bin")" = "$beside" ] || fail "the program wrote beside itself: $(ls -A "$bin")"
