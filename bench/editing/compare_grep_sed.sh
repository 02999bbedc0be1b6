#!/bin/sh
# Find in Files against `grep -r -c`, and `quillet replace` against `sed -i`,
# side by side on one generated site (5,000 pages, 200 MB), runs alternating.
#  1. the Find Results dock searching for a fixed string (bench_find_in_files,
#     which also gives the longest frame while it runs) and `grep -r -c -F`;
#  2. `quillet replace` and `sed -i` with the same expression, each on a
#     fresh copy of the site, and how many untouched pages kept their time.
# Prints the median of each and the ratios.
# Usage: bench/editing/compare_grep_sed.sh BUILD_DIR [RUNS]
set -eu
build=$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)
runs=${2:-7}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
needle=old-domain.example

python3 "$here/generate_site.py" "$work/site"

now() { date +%s.%N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: > "$work/find.txt"; : > "$work/grep.txt"; : > "$work/frame.txt"
: > "$work/replace.txt"; : > "$work/sed.txt"
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    line=$("$build/bench/editing/bench_find_in_files" "$work/site" "$needle" 1 2>/dev/null)
    echo "$line" | sed 's/.*seconds=\([0-9.]*\).*/\1/' >> "$work/find.txt"
    echo "$line" | sed 's/.*longest_frame_ms=\([0-9]*\).*/\1/' >> "$work/frame.txt"
    start=$(now); grep -r -c -F "$needle" "$work/site" > /dev/null; end=$(now)
    awk "BEGIN { print $end - $start }" >> "$work/grep.txt"

    rm -rf "$work/a" "$work/b"
    cp -a "$work/site" "$work/a"; cp -a "$work/site" "$work/b"
    sync
    (cd "$work/a" && find . -name '*.html' | sort > "$work/files.txt")
    start=$(now)
    (cd "$work/a" && xargs "$build/quillet" replace "$needle" new-domain.example < "$work/files.txt" > /dev/null)
    end=$(now)
    awk "BEGIN { print $end - $start }" >> "$work/replace.txt"
    start=$(now)
    (cd "$work/b" && xargs sed -i 's/old-domain\.example/new-domain.example/g' < "$work/files.txt")
    end=$(now)
    awk "BEGIN { print $end - $start }" >> "$work/sed.txt"
done

kept() { (cd "$1" && find . -name '*.html' ! -newer "$work/site/section00/page0000.html" | wc -l); }
touch -d '2001-01-01' "$work/site/section00/page0000.html"
find "$work/site" -name '*.html' -exec touch -d '2000-01-01' {} +
rm -rf "$work/a" "$work/b"; cp -a "$work/site" "$work/a"; cp -a "$work/site" "$work/b"
(cd "$work/a" && find . -name '*.html' | sort | xargs "$build/quillet" replace "$needle" new-domain.example > /dev/null)
(cd "$work/b" && find . -name '*.html' | sort | xargs sed -i 's/old-domain\.example/new-domain.example/g')
if ! diff -r -q "$work/a" "$work/b" > /dev/null; then echo "quillet replace and sed -i differ" >&2; exit 1; fi

find_s=$(median < "$work/find.txt"); grep_s=$(median < "$work/grep.txt")
replace_s=$(median < "$work/replace.txt"); sed_s=$(median < "$work/sed.txt")
printf 'Find in Files  %.3f s   grep -r -c  %.3f s   ratio %.2f   longest frame %s ms (median of runs), %s ms (worst)\n' \
    "$find_s" "$grep_s" "$(awk "BEGIN { print $find_s / $grep_s }")" "$(median < "$work/frame.txt")" "$(sort -n "$work/frame.txt" | tail -1)"
printf 'quillet replace %.3f s  sed -i      %.3f s   ratio %.2f\n' \
    "$replace_s" "$sed_s" "$(awk "BEGIN { print $replace_s / $sed_s }")"
printf 'pages that kept their time: quillet %s of 4500 untouched, sed %s\n' "$(kept "$work/a")" "$(kept "$work/b")"
echo "runs: $runs"
