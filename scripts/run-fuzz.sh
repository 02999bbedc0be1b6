#!/usr/bin/env bash
# Builds the libFuzzer harness of the XML differ with clang, ASan and UBSan
# in build-fuzz/, replays every regression case, then fuzzes for SECONDS
# (default 30) from the seed corpus. New inputs go to build-fuzz/corpus, so
# the repository's corpus stays as committed; a failing input is written to
# build-fuzz/ and belongs in fuzz/regressions/ once fixed.
#
# Usage: scripts/run-fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLET_BUILD_FUZZ=ON \
    -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target fuzz_xmldiff

fuzzer=build-fuzz/fuzz/fuzz_xmldiff
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1

# Inputs that once failed must pass now.
shopt -s nullglob
regressions=(fuzz/regressions/xmldiff/*)
[ ${#regressions[@]} -eq 0 ] || "$fuzzer" "${regressions[@]}"

mkdir -p build-fuzz/corpus
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -dict=fuzz/xml.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus fuzz/corpus/xmldiff
