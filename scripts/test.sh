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
QUORELL_BUILD_DIR=$build_dir scripts/build.sh -DQUORELL_SANITIZE=ON

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
