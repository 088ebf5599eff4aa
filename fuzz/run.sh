#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) into build-fuzz/
# and runs each for a minute, or those named: fuzz/run.sh text dates.
# QUORELL_FUZZ_SECONDS changes the time per target. Not run by CI.
# The corpus grows in build-fuzz/corpus/<target>/; an input that breaks a
# target is saved as build-fuzz/findings/<target>-crash-... and the run stops
# with its trace. Replay one: build-fuzz/fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null; then
    echo "error: fuzzing needs clang and its fuzzer runtime: apt-get install clang libclang-rt-14-dev" >&2
    exit 1
fi

build_dir=${QUORELL_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${QUORELL_FUZZ_SECONDS:-60}

# -O1: a few times more executions a second than -O0, still readable traces.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DQUORELL_FULL_DEBUG_INFO=ON \
    -DQUORELL_FUZZ=ON -DQUORELL_TESTS=OFF -DQUORELL_UNITY=OFF >/dev/null
cmake --build "$build_dir" --target fuzz

targets=("$@")
if ((${#targets[@]} == 0)); then
    for binary in "$build_dir"/fuzz/fuzz_*; do
        [[ -f $binary && -x $binary ]] && targets+=("${binary##*/fuzz_}")
    done
fi

# Leaks inside system libraries only, each with its reason (fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

mkdir -p "$build_dir/findings"
failed=()
for target in "${targets[@]}"; do
    corpus="$build_dir/corpus/$target"
    mkdir -p "$corpus"
    seeds=()
    [[ -d fuzz/seeds/$target ]] && seeds=("fuzz/seeds/$target")
    echo "== $target: ${seconds} s"
    if ! "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build_dir/findings/$target-" "$corpus" "${seeds[@]}"; then
        failed+=("$target")
    fi
done

if ((${#failed[@]})); then
    echo "error: findings in: ${failed[*]} (inputs in $build_dir/findings/)" >&2
    exit 1
fi
echo "No findings."
