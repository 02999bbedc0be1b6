#!/bin/bash
# Quick Open's index over a site of 100,000 files in 5,000 folders: the
# paths bench_quickopen ranks, made as empty files in a temporary folder.
# Usage: bench/files/run_siteindex.sh BUILD_DIR [benchmark options]
set -eu
build=${1:?usage: $0 BUILD_DIR [benchmark options]}
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/files/bench_quickopen" --write-list "$work/paths.txt"
mkdir "$work/site"
cd "$work/site"
sed -n 's|/[^/]*$||p' "$work/paths.txt" | sort -u | xargs -d '\n' mkdir -p
xargs -d '\n' touch < "$work/paths.txt"
echo "$(find . -type f | wc -l) files in $(find . -mindepth 1 -type d | wc -l) folders" >&2
cd - >/dev/null
"$build/bench/files/bench_siteindex" --site "$work/site" "$@"
