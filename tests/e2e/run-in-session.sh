#!/usr/bin/env bash
# Runs end-to-end tests of a test binary, each in a session of its own, as a
# person's first start would be: a fresh home with no settings, a private
# session bus and a throwaway keyring unlocked on it. Nothing outside the
# session's temporary folder is read or written, and no prompt can appear.
#
#   run-in-session.sh <binary> <shard index> <shard count> [gtest arguments]
#
# The binary's tests (as --gtest_filter in the arguments selects them) are
# dealt out to the shards in turn; each runs on its own.
#
# With QUORELL_E2E_WAYLAND set to an X display, each session also runs a
# Wayland compositor of its own (weston, drawing into that display, which
# only gives it a seat: a keyboard and pointer to focus windows with), and
# the test runs on it as a Wayland client with no X display.
set -uo pipefail

binary=$1
shard=$2
shards=$3
shift 3
# shellcheck source=scripts/private-session.sh
source "$(dirname "$0")/../../scripts/private-session.sh"

wayland_display=${QUORELL_E2E_WAYLAND:-}
tools=(dbus-daemon dbus-send gnome-keyring-daemon)
[[ -n $wayland_display ]] && tools+=(weston)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "error: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done

listing=$(mktemp -d)
mapfile -t tests < <(XDG_RUNTIME_DIR=$listing "$binary" --gtest_list_tests "$@" | awk '
    /^[^ ]/ { suite = $1 }
    /^  [^ ]/ { print suite $1 }')
rm -rf "$listing"

run_one() {
    local test=$1 status session
    session=$(mktemp -d)
    mkdir -m 700 "$session/home" "$session/runtime" "$session/keyring"
    write_private_bus_config "$session"
    (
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
        # Tells the tests that the session bus is this session's own.
        export QUORELL_E2E_PRIVATE_BUS=$DBUS_SESSION_BUS_ADDRESS
        # Random for every session; the test may lock the keyring and unlock
        # it again with it, as the person would with theirs.
        QUORELL_E2E_KEYRING_PASSWORD=$(head -c 24 /dev/urandom | base64)
        export QUORELL_E2E_KEYRING_PASSWORD
        printf '%s' "$QUORELL_E2E_KEYRING_PASSWORD" | XDG_DATA_HOME=$session/keyring \
            gnome-keyring-daemon --foreground --unlock --components=secrets >"$session/keyring.log" 2>&1 &
        keyring=$!
        if ! await_secret_service "$keyring"; then
            echo "error: the throwaway keyring did not start:" >&2
            cat "$session/keyring.log" >&2
            kill "$keyring" "$bus" 2>/dev/null
            exit 1
        fi
        compositor=
        if [[ -n $wayland_display ]]; then
            # A closing window fades out before the shell hands the keyboard
            # on, up to a second or more on a busy machine; without the fade
            # the window under it has the keyboard back as the other goes,
            # the next key or popup meeting no app without it.
            printf '[shell]\nclose-animation=none\n' >"$session/weston.ini"
            DISPLAY=$wayland_display weston --backend=x11-backend.so --socket=wayland-e2e --width=2560 \
                --height=1600 --idle-time=0 --config="$session/weston.ini" >"$session/weston.log" 2>&1 &
            compositor=$!
            for _ in $(seq 100); do
                [[ -S $XDG_RUNTIME_DIR/wayland-e2e ]] && break
                sleep 0.05
            done
            if [[ ! -S $XDG_RUNTIME_DIR/wayland-e2e ]]; then
                echo "error: the Wayland compositor did not start:" >&2
                cat "$session/weston.log" >&2
                kill "$compositor" "$keyring" "$bus" 2>/dev/null
                exit 1
            fi
            env -u DISPLAY WAYLAND_DISPLAY=wayland-e2e QT_QPA_PLATFORM=wayland "$binary" --gtest_filter="$test"
        else
            "$binary" --gtest_filter="$test"
        fi
        status=$?
        kill $compositor "$keyring" "$bus" 2>/dev/null
        wait 2>/dev/null
        exit $status
    )
    status=$?
    # A process the session's buses started and nothing ended (a test that
    # aborted leaves its screen reader's) would outlive it, holding the
    # test's output open.
    grep -lsF "$session/" /proc/[0-9]*/environ | cut -d/ -f3 | xargs -r kill 2>/dev/null
    rm -rf "$session"
    return $status
}

failed=()
for index in "${!tests[@]}"; do
    ((index % shards == shard)) || continue
    run_one "${tests[$index]}" || failed+=("${tests[$index]}")
done
if ((${#failed[@]})); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
