#!/bin/bash
# Side by side, in one run: `quillet check` against the tools users know on
# the same files: a 10 MB generated page against `tidy -e`, and a 55 MB XML
# file of 1.2 million short records against `xmllint --noout`. Prints the
# median wall time and peak memory (RSS) of each and the ratios.
#
#   bench/check/compare_check.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail

build=${1:-build}
repetitions=${2:-5}
here=$(dirname "$0")
quillet="$build/quillet"
generator="$build/bench/convert/generate_html"
for tool in "$quillet" "$generator"; do
    [[ -x $tool ]] || { echo "missing $tool: build the targets quillet and generate_html" >&2; exit 2; }
done
for tool in tidy xmllint python3 /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "missing $tool: scripts/install-deps.sh installs it" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" 10 "$work/page.html" rich
python3 "$here/../xmldiff/generate_pair.py" "$work" --shape short > /dev/null

names=(tidy quillet-html xmllint quillet-xml)
commands=(
    "tidy -e -q $work/page.html"
    "$quillet check $work/page.html"
    "xmllint --noout $work/old.xml"
    "$quillet check $work/old.xml"
)

declare -A times memories
for ((r = 0; r < repetitions; r++)); do
    for i in "${!names[@]}"; do
        # Both exit non-zero when they find errors; what counts is the time.
        # shellcheck disable=SC2086
        /usr/bin/time -f '%e %M' -o "$work/time" ${commands[$i]} > /dev/null 2>&1 || true
        read -r seconds kilobytes < <(tail -n 1 "$work/time")
        times[${names[$i]}]+="$seconds "
        memories[${names[$i]}]+="$kilobytes "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "page: $(stat -c %s "$work/page.html") bytes, XML: $(stat -c %s "$work/old.xml") bytes, medians of $repetitions runs"
for pair in "tidy quillet-html" "xmllint quillet-xml"; do
    read -r peer ours <<< "$pair"
    for name in $peer $ours; do
        t=$(median <<< "${times[$name]}")
        m=$(median <<< "${memories[$name]}")
        printf '%-14s %7.2f s  %8.1f MB   time/%s %.2f\n' "$name" "$t" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" "$peer" \
            "$(awk -v a="$t" -v b="$(median <<< "${times[$peer]}")" 'BEGIN { print a / b }')"
    done
done
echo "goal: quillet-xml time <= 1.2 x xmllint"
