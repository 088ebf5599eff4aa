#!/usr/bin/env bash
# Installs what is missing, builds, starts the fake backend in demo mode and
# opens the app against it. Without a display it starts Xvfb on :99.
set -euo pipefail
cd "$(dirname "$0")/.."

trap 'echo "error: the run command failed at line $LINENO" >&2' ERR

scripts/deps.sh
scripts/build.sh
build_dir=${QUORELL_BUILD_DIR:-build}
port=${QUORELL_FAKE_PORT:-8765}

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    Xvfb :99 -screen 0 1280x900x24 >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=:99
    sleep 1
    echo "No display: the app runs on Xvfb $DISPLAY"
fi

"$build_dir/tools/fakebackend/quorell-fakebackend" --demo --port "$port" &
pids+=($!)
for _ in $(seq 50); do
    (echo > "/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

QUORELL_API_URL="http://127.0.0.1:$port" "$build_dir/app/quorell" "$@"
