#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORELL_BUILD_DIR) with Ninja.
# QUORELL_BUILD_TARGETS (space-separated) builds only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUORELL_BUILD_DIR:-build}
build_type=${QUORELL_BUILD_TYPE:-Debug}
read -r -a targets <<< "${QUORELL_BUILD_TARGETS:-}"

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
if ((${#targets[@]})); then
    cmake --build "$build_dir" --target "${targets[@]}"
else
    cmake --build "$build_dir"
fi
