#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $QUORELL_BUILD_DIR) and runs every test through CTest. A sanitizer report
# fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

trap 'echo "error: the test command failed at line $LINENO" >&2' ERR

scripts/deps.sh
build_dir=${QUORELL_BUILD_DIR:-build-asan}
# clang 14 with precompiled headers builds this tree in well under half the
# CPU time GCC 12 takes (docs/measured.md); a $CXX already set is kept.
if [[ -z ${CXX:-} ]] && command -v clang++-14 >/dev/null; then
    export CXX=clang++-14
fi
# The benchmarks are built too, so a change that stops them compiling fails
# here rather than at the next measurement; they are run by hand.
QUORELL_BUILD_DIR=$build_dir scripts/build.sh -DQUORELL_SANITIZE=ON -DQUORELL_BENCH=ON

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
