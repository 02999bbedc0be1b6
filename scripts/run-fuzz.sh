#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan in build-fuzz/;
# for each, replays every regression case in fuzz/regressions/NAME, then
# fuzzes for SECONDS (default 30) from the seed corpus fuzz/corpus/NAME.
# New inputs go to build-fuzz/corpus/NAME, so the repository's corpus stays
# as committed; a failing input is written to build-fuzz/ and belongs in
# fuzz/regressions/NAME once fixed.
#
# Usage: scripts/run-fuzz.sh [SECONDS] [NAME...]   (NAME: convert settings encoding tokenizer xmldiff)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(convert settings encoding tokenizer xmldiff)

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLET_BUILD_FUZZ=ON \
    -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
shopt -s nullglob
for name in "${names[@]}"; do
  fuzzer=build-fuzz/fuzz/fuzz_$name
  # Inputs that once failed must pass now.
  regressions=(fuzz/regressions/$name/*)
  [ ${#regressions[@]} -eq 0 ] || "$fuzzer" "${regressions[@]}"
  dictionary=()
  [ ! -f "fuzz/$name.dict" ] || dictionary=(-dict="fuzz/$name.dict")
  mkdir -p "build-fuzz/corpus/$name"
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    "${dictionary[@]}" -artifact_prefix=build-fuzz/ -print_final_stats=1 \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name"
done
