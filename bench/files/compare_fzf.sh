#!/bin/bash
# Quick Open beside fzf (Debian's fzf package): the same 100,000 paths, the
# same queries typed key by key. fzf --filter reads the list and ranks it
# once per run, so its time holds a process start and the reading of 4 MB;
# "fzf, empty list" is that start alone. Medians of 9 runs, milliseconds.
# Usage: bench/files/compare_fzf.sh BUILD_DIR
set -eu
build=${1:?usage: $0 BUILD_DIR}
command -v fzf >/dev/null || { echo "compare_fzf.sh: fzf is missing (apt-get install fzf)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench=$build/bench/files/bench_quickopen
"$bench" --write-list "$work/paths.txt"

median_ms() { # command...: the median wall time of 9 runs
  local times=() start
  for _ in 1 2 3 4 5 6 7 8 9; do
    start=$EPOCHREALTIME
    "$@" >/dev/null
    times+=("$(echo "($EPOCHREALTIME - $start) * 1000" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 5p
}

printf '%-16s %10s\n' query fzf_ms
printf '%-16s %10.2f\n' "(empty list)" "$(median_ms fzf --filter a </dev/null)"
while read -r query; do
  printf '%-16s %10.2f\n' "$query" "$(median_ms sh -c 'exec fzf --filter "$1" < "$2"' fzf "$query" "$work/paths.txt")"
done < <("$bench" --queries)

echo
"$bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true 2>/dev/null | grep median
