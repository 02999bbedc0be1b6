#!/bin/sh
# The editor window's speed under Xvfb, as a user's X server would run it:
#  1. process start to the first painted frame, quillet beside a bare
#     QMainWindow with one QScintilla child (medians and ratio);
#  2. typing latency at the start, middle and end of 100 KB, 2 MB and 10 MB;
#  3. the same in the coloured 10 MB page with an assistive technology
#     listening (Qt's AT-SPI bridge on, on a session bus of its own).
# Usage: bench/workspace/run_editor.sh BUILD_DIR   (needs xvfb-run, dbus-run-session, at-spi2-core)
set -eu
build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# quillet's settings for these runs stay out of the user's.
export XDG_CONFIG_HOME="$work/config"

xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/workspace/bench_firstpaint" --runs 15 \
    bare="$build/bench/workspace/bare_window" quillet="$build/quillet"
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/workspace/bench_typing" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_filter=-a11y
"$(dirname "$0")/../../scripts/with-a11y-bus.sh" xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bench/workspace/bench_typing" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_filter=a11y
