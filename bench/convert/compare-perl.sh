#!/bin/bash
# Side by side: `quillet convert` against perl running the same replacement
# sequence, on one generated page, in the same run. Checks that both give
# the same bytes and prints the medians and their ratio.
#
#   bench/convert/compare-perl.sh [BUILD_DIR] [MEGABYTES] [REPETITIONS]
set -euo pipefail

build=${1:-build}
megabytes=${2:-20}
repetitions=${3:-7}
quillet="$build/quillet"
generator="$build/bench/convert/generate_html"
for tool in "$quillet" "$generator"; do
    [[ -x $tool ]] || { echo "missing $tool: build the targets quillet and generate_html" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page="$work/page.html"
"$generator" "$megabytes" "$page"

# The sequence for the default options. No pattern that runs with the
# ignore-case switch on holds a letter, so perl needs no /i; "$" of the
# sequence is \z, and "^" without /m is the start of the whole text.
ends='s/^[ \t]+//; s/([ \t]+|(\n)+)\z//;'
tidy='s/[ \t]+\n/\n/g; s/\n[ \t]+/\n/g; s/(\n)+/\n/g;
      s/[ \t]+=[ \t]+/=/g; s/<[ \t]+/</g; s/[ \t]+>/>/g; s/[ \t]+/ /g; s/\n/\r\n/g;'
# perl tries the "$"-anchored step at every position of the text, which
# takes it seconds; the same step done from the end, as a fairer baseline.
ends_by_hand='s/^[ \t]+//; my $e = length; $e-- while $e && substr($_, $e - 1, 1) =~ tr/ \t//;
      if ($e == length) { $e-- while $e && substr($_, $e - 1, 1) eq "\n" } substr($_, $e) = "";'
umlauts_to_html='s/\xe4/&auml;/g; s/\xf6/&ouml;/g; s/\xfc/&uuml;/g; s/\xc4/&Auml;/g;
      s/\xd6/&Ouml;/g; s/\xdc/&Uuml;/g; s/\xdf/&szlig;/g;'

now() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare NAME QUILLET_OPTIONS PERL_PROGRAM
compare() {
    local name=$1 options=$2 program=$3
    local q_times=() p_times=() start
    for ((i = 0; i < repetitions; i++)); do
        start=$(now)
        # shellcheck disable=SC2086
        "$quillet" convert $options "$page" > "$work/quillet.out" 2> /dev/null
        q_times+=($(( ($(now) - start) / 1000000 )))
        start=$(now)
        perl -0777 -pe "$program" "$page" > "$work/perl.out"
        p_times+=($(( ($(now) - start) / 1000000 )))
    done
    if ! cmp -s "$work/quillet.out" "$work/perl.out"; then
        echo "$name: OUTPUT DIFFERS" >&2
        cmp "$work/quillet.out" "$work/perl.out" >&2 || true
        exit 1
    fi
    local q p
    q=$(printf '%s\n' "${q_times[@]}" | median)
    p=$(printf '%s\n' "${p_times[@]}" | median)
    printf '%-30s quillet %6s ms   perl %6s ms   quillet/perl %.2f   (medians of %d; output identical, %s bytes)\n' \
        "$name" "$q" "$p" "$(awk -v q="$q" -v p="$p" 'BEGIN { print q / p }')" "$repetitions" "$(stat -c %s "$work/quillet.out")"
}

echo "page: $(stat -c %s "$page") bytes"
compare "defaults" "" "s/\r\n/\n/g; $ends $tidy"
compare "defaults, perl's end by hand" "" "s/\r\n/\n/g; $ends_by_hand $tidy"
compare "Umlaute=ToHTML" "--set Umlaute=ToHTML" "s/\r\n/\n/g; $umlauts_to_html $ends $tidy"
