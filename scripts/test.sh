#!/usr/bin/env bash
# Installs what is missing, builds and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

trap 'echo "error: the test command failed at line $LINENO" >&2' ERR

scripts/deps.sh
scripts/build.sh
build_dir=${QUORELL_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
