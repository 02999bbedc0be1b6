#!/bin/bash
# Side by side, in one run: `quillet convert` with the markup options against
# HTML Tidy on the same generated page (font-tag tables, comments, scripts,
# PHP blocks, pre and entities). Prints the median wall time and peak memory
# (RSS) of each and their ratio to tidy's.
#
#   bench/convert/compare-tidy.sh [BUILD_DIR] [MEGABYTES] [REPETITIONS]
#
# With OLD_QUILLET set to a build from before the markup options, it also
# checks that with every markup option off the output is byte for byte the
# old one, and runs the old build alongside.
set -euo pipefail

build=${1:-build}
megabytes=${2:-20}
repetitions=${3:-5}
quillet="$build/quillet"
generator="$build/bench/convert/generate_html"
for tool in "$quillet" "$generator"; do
    [[ -x $tool ]] || { echo "missing $tool: build the targets quillet and generate_html" >&2; exit 2; }
done
for tool in tidy /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "missing $tool: scripts/install-deps.sh installs it" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
page="$work/page.html"
"$generator" "$megabytes" "$page" rich

markup=(--set RemoveHtmlComments=1 --set RemoveJsComments=1 --set IncludeCharset=1 --set WrapLines=1
        --set RemoveMetaTags=1 --set Sonderzeichen=ToASCII --set FontTagsToCss=1 --set LowercaseTags=1
        --set SelfCloseVoidTags=1 --set QuoteAttributeValues=1)
no_blank_steps=(--set RemoveSpacesBeforeCR=0 --set RemoveInsertions=0 --set RemoveEmptyLines=0
                --set RemoveMultipleSpacesInTags=0 --set RemoveAllMultipleSpaces=0)

names=(tidy all-markup markup-no-blank-steps markup-off)
commands=(
    "tidy -q -utf8 --output-xhtml yes --hide-comments yes --wrap 80 $page"
    "$quillet convert ${markup[*]} $page"
    "$quillet convert ${markup[*]} ${no_blank_steps[*]} $page"
    "$quillet convert $page"
)
if [[ -n ${OLD_QUILLET:-} ]]; then
    names+=(old-build)
    commands+=("$OLD_QUILLET convert $page")
fi

declare -A times memories
for ((r = 0; r < repetitions; r++)); do
    for i in "${!names[@]}"; do
        # tidy exits 1 for warnings and 2 for errors; what counts is its time.
        # shellcheck disable=SC2086
        /usr/bin/time -f '%e %M' -o "$work/time" ${commands[$i]} > "$work/${names[$i]}.out" 2> /dev/null || true
        # The last line: a failing command adds one before it.
        read -r seconds kilobytes < <(tail -n 1 "$work/time")
        times[${names[$i]}]+="$seconds "
        memories[${names[$i]}]+="$kilobytes "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "page: $(stat -c %s "$page") bytes, medians of $repetitions runs"
tidy_time=$(median <<< "${times[tidy]}")
tidy_memory=$(median <<< "${memories[tidy]}")
for name in "${names[@]}"; do
    t=$(median <<< "${times[$name]}")
    m=$(median <<< "${memories[$name]}")
    printf '%-24s %7.2f s  %8.1f MB   time/tidy %.2f   RSS/tidy %.2f\n' "$name" "$t" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" \
        "$(awk -v a="$t" -v b="$tidy_time" 'BEGIN { print a / b }')" "$(awk -v a="$m" -v b="$tidy_memory" 'BEGIN { print a / b }')"
done
echo "goals: all-markup time <= 1.0 and RSS <= 1.2; markup-no-blank-steps time <= 0.35"

if [[ -n ${OLD_QUILLET:-} ]]; then
    if cmp -s "$work/markup-off.out" "$work/old-build.out"; then
        echo "markup-off: output identical to the old build"
    else
        echo "markup-off: OUTPUT DIFFERS from the old build" >&2
        exit 1
    fi
fi
