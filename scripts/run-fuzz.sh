#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, ASan and UBSan in build-fuzz/
# and runs them. Each harness first replays every input in fuzz/corpus/NAME
# and fuzz/regressions/NAME (inputs that once failed must pass now), then:
#
#   scripts/run-fuzz.sh [NAME...]
#       what CI runs: a fixed number of runs from a fixed seed, starting from
#       the committed inputs only, so the same commit always passes or always
#       fails, with the same execution counts;
#   scripts/run-fuzz.sh SECONDS [NAME...]
#       random fuzzing for SECONDS a harness, for developers; new inputs are
#       kept in build-fuzz/corpus/NAME and seed the next timed run.
#
# NAME: convert settings encoding tokenizer xmldiff session (default: all). A failing
# input is written to build-fuzz/; minimise it (-minimize_crash=1 -runs=N)
# and commit it to fuzz/regressions/NAME with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(convert settings encoding tokenizer xmldiff session)

# Runs a harness makes in about 20 s of one core of the 2-core CI machine
# (CPU time of the fixed-seed runs, measured from the committed inputs).
declare -A runs=([convert]=40000 [settings]=600000 [encoding]=680000 [tokenizer]=130000 [xmldiff]=80000
                 [session]=330000)
for name in "${names[@]}"; do
  [ -n "${runs[$name]:-}" ] || { echo "run-fuzz.sh: no harness named $name" >&2; exit 2; }
done

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLET_BUILD_FUZZ=ON \
    -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCH=OFF
fi
cmake --build build-fuzz --target "${names[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for name in "${names[@]}"; do
  fuzzer=build-fuzz/fuzz/fuzz_$name
  # Sorted: libFuzzer takes seed files in the order given, where a folder
  # would come in the file system's order, which differs between machines.
  mapfile -t inputs < <(find "fuzz/corpus/$name" "fuzz/regressions/$name" -type f 2>/dev/null | LC_ALL=C sort)
  [ ${#inputs[@]} -eq 0 ] || "$fuzzer" "${inputs[@]}"
  options=(-timeout=10 -rss_limit_mb=2048 -max_len=8192 -artifact_prefix=build-fuzz/ -print_final_stats=1)
  [ ! -f "fuzz/$name.dict" ] || options+=(-dict="fuzz/$name.dict")
  if [ -n "$seconds" ]; then
    mkdir -p "build-fuzz/corpus/$name"
    "$fuzzer" "${options[@]}" -max_total_time="$seconds" "build-fuzz/corpus/$name" "fuzz/corpus/$name"
    continue
  fi
  # A fixed seed alone does not fix the run; each of these made two runs
  # from the same seed go apart within 20,000 executions:
  # - QHash's per-process seed changes the paths an input takes;
  # - comparisons feed their operands to the mutator, addresses included,
  #   and addresses move with ASLR and with libxml2's clock-seeded hashing;
  # - fuzz_xmldiff's two threads race on the coverage counters.
  # New inputs go to an empty folder of this run only, never reloaded.
  mkdir "$scratch/$name"
  if [ ${#inputs[@]} -gt 0 ]; then
    (IFS=,; printf '%s' "${inputs[*]}") > "$scratch/$name.seeds"
    options+=(-seed_inputs=@"$scratch/$name.seeds")
  fi
  QT_HASH_SEED=0 QUILLET_FUZZ_ONE_THREAD=1 "$fuzzer" "${options[@]}" -seed=1 -runs="${runs[$name]}" \
    -use_cmp=0 -reload=0 "$scratch/$name"
done
