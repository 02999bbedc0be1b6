#!/bin/sh
# Opening and saving a 50 MB document, in Windows-1252 and in UTF-8:
#  1. `quillet FILE` from process start to its first painted frame (the editor
#     holding the whole document), beside `quillet` alone, under Xvfb;
#  2. LoadFileIntoNewEditor and SaveEditorText in the process, and each of
#     their steps, offscreen.
# Usage: bench/files/run_open_save.sh BUILD_DIR   (needs xvfb-run)
set -eu
build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The recent-file list of these runs stays out of the user's settings.
export XDG_CONFIG_HOME="$work/config"

"$build/bench/files/bench_openfile" --write-sample "$work/sample.html"
"$build/bench/files/bench_openfile" --write-utf8-sample "$work/sample-utf8.html"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/workspace/bench_firstpaint" --runs 11 \
    empty="$build/quillet" file50="$build/quillet $work/sample.html" \
    utf8file50="$build/quillet $work/sample-utf8.html"
QT_QPA_PLATFORM=offscreen "$build/bench/files/bench_openfile" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
