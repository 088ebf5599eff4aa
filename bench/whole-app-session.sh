#!/usr/bin/env bash
# Runs the benchmark program in a session of its own, as the end-to-end tests
# run: a fresh home, a private session bus and a throwaway keyring, where the
# whole-app benchmark keeps the demo user's session. Nothing outside the
# session's temporary folder is read or written; the settled windows' pictures
# go to $QUORELL_BENCH_SHOTS (the current folder by default).
#
#   bench/whole-app-session.sh <quorell_bench> [benchmark arguments]
set -uo pipefail

binary=$(realpath "$1")
shift
# shellcheck source=scripts/private-session.sh
source "$(dirname "$0")/../scripts/private-session.sh"

for tool in dbus-daemon dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
        echo "error: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done

export QUORELL_BENCH_SHOTS=${QUORELL_BENCH_SHOTS:-$PWD}
session=$(mktemp -d)
trap 'kill $keyring $bus 2>/dev/null; wait 2>/dev/null; rm -rf "$session"' EXIT
mkdir -m 700 "$session/home" "$session/runtime" "$session/keyring"
write_private_bus_config "$session"
export HOME=$session/home XDG_RUNTIME_DIR=$session/runtime
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_SESSION_VERSION KDE_FULL_SESSION
dbus-daemon --config-file="$session/bus.conf" --nofork --print-address=1 >"$session/bus.address" \
    2>"$session/bus.log" &
bus=$!
for _ in $(seq 100); do
    [[ -s $session/bus.address ]] && break
    sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$session/bus.address")
export DBUS_SESSION_BUS_ADDRESS
head -c 24 /dev/urandom | base64 | XDG_DATA_HOME=$session/keyring \
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$session/keyring.log" 2>&1 &
keyring=$!
if ! await_secret_service "$keyring"; then
    echo "error: the throwaway keyring did not start:" >&2
    cat "$session/keyring.log" >&2
    exit 1
fi
export QUORELL_BENCH_PRIVATE_SESSION=1
"$binary" "$@"
