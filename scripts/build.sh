#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORELL_BUILD_DIR) with Ninja.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUORELL_BUILD_DIR:-build}
build_type=${QUORELL_BUILD_TYPE:-Debug}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$build_dir"
