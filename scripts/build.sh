#!/usr/bin/env bash
# Configures and builds into build/ (or $QUORELL_BUILD_DIR) with Ninja.
# QUORELL_BUILD_TARGETS (space-separated) builds only those targets.
# $CXX picks the compiler (the system's c++ when unset).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${QUORELL_BUILD_DIR:-build}
build_type=${QUORELL_BUILD_TYPE:-Debug}
read -r -a targets <<< "${QUORELL_BUILD_TARGETS:-}"

# CMake keeps the compiler a folder was first configured with and ignores $CXX
# after that: a folder made by another compiler is configured afresh (and so
# rebuilt whole) rather than mixing the two.
fresh=()
cache="$build_dir/CMakeCache.txt"
if [[ -n ${CXX:-} && -f $cache ]]; then
    cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
    wanted=$(command -v "$CXX" || echo "$CXX")
    if [[ $(realpath -m "$cached") != $(realpath -m "$wanted") ]]; then
        echo "$build_dir was configured with $cached, not $CXX: configuring it afresh"
        fresh=(--fresh)
    fi
fi

cmake "${fresh[@]}" -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
if ((${#targets[@]})); then
    cmake --build "$build_dir" --target "${targets[@]}"
else
    cmake --build "$build_dir"
fi
