#!/bin/sh
# The editing view's start-up, side by side in one run under Xvfb, from
# process start to the first painted frame (bench_firstpaint):
#  - bare:    a bare QMainWindow with one QScintilla child, the yardstick;
#  - empty:   `quillet` alone, the empty editor;
#  - plain:   `quillet PAGE` with View > Syntax Colouring off;
#  - colour:  `quillet PAGE` with colouring on, as installed;
# PAGE is a 50 MB HTML page. Goals: empty at most 1.5 x bare; colour at
# most 1 s and at most 1.3 x plain.
# Usage: bench/workspace/run_view.sh BUILD_DIR   (needs xvfb-run)
set -eu
build=${1:?usage: $0 BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each program its own settings folder, so neither the user's settings nor
# the other's choice of colouring count.
for mode in empty plain colour; do
    mkdir -p "$work/$mode/Quillet"
done
printf '[View]\nSyntaxColouring=0\n' > "$work/plain/Quillet/Quillet.ini"

"$build/bench/files/bench_openfile" --write-sample "$work/page.html"
quillet() { echo "/usr/bin/env XDG_CONFIG_HOME=$work/$1 $build/quillet"; }
xvfb-run -a -s "-screen 0 1280x800x24" "$build/bench/workspace/bench_firstpaint" --runs 11 \
    bare="$build/bench/workspace/bare_window" \
    empty="$(quillet empty)" \
    plain="$(quillet plain) $work/page.html" \
    colour="$(quillet colour) $work/page.html"
