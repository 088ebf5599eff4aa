#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $QUORELL_BUILD_DIR) and runs every test through CTest. A sanitizer report
# fails the test that caused it. Then builds the app as a person runs it
# into build-release/ (or $QUORELL_RELEASE_BUILD_DIR) and runs the
# end-to-end roads there.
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

# The build a person runs: GCC in Release, each file compiled on its own
# without precompiled headers. A road whose verdict hangs on the sanitizer
# build's speed fails here, and so does a file that includes only through its
# unity batch or the precompiled headers what it uses. The roads at the two
# smaller window sizes (and those of one size); the sanitizer build walks
# them all. The records' tests too: their failures travel as exceptions,
# whose unwinding this compiler's optimiser can break.
release_dir=${QUORELL_RELEASE_BUILD_DIR:-build-release}
CXX=g++ QUORELL_BUILD_DIR=$release_dir QUORELL_BUILD_TYPE=Release \
    QUORELL_BUILD_TARGETS="quorell quorell-fakebackend e2e_tests models_tests" \
    scripts/build.sh -DQUORELL_UNITY=OFF -DQUORELL_PCH=OFF
GTEST_FILTER='-*/1440x900' ctest --test-dir "$release_dir" --output-on-failure -j "$(nproc)" \
    -R '^(e2e\.[0-9]+of[0-9]+|models\..+)$'
