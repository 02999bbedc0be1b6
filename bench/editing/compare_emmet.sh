#!/usr/bin/env bash
# Abbreviation expansion here and in the npm package emmet, side by side:
# medians of the same abbreviations. Build bench_abbreviation first; the peer
# comes from scripts/install-deps.sh.
#
# Usage: bench/editing/compare_emmet.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench=$(find "$build" -name bench_abbreviation -type f | head -1)
echo "== Quillet (median of 15 repetitions)"
"$bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'median|Benchmark'
echo "== emmet 2.4.11 (median of 25 runs)"
NODE_PATH="$root/tests/peers/node_modules" node "$root/bench/editing/emmet-timing.js" \
  'div*1000>p{x}' 'ul*50>li*99>a{$}' '!'
