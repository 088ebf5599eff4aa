#!/usr/bin/env bash
# Installs what is missing, builds the app and the fake backend, starts the
# fake backend in demo mode on a free port and opens the app against it (the
# backend and its identity service, with the seeded demo user).
# Without a display the app opens on a virtual one (Xvfb) on a free number.
# On a display or not, the run is a session of its own: a private session
# bus with a throwaway keyring, and the app's settings and files in a
# temporary home, all gone when it ends. Ctrl-C or closing the window ends
# it; that is not a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/private-session.sh
source scripts/private-session.sh

trap 'echo "error: the run command failed at line $LINENO" >&2' ERR

scripts/deps.sh
QUORELL_BUILD_TARGETS="quorell quorell-fakebackend" scripts/build.sh
build_dir=${QUORELL_BUILD_DIR:-build}

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to five seconds for a line matching $2 in file $1, written by
# process $3; prints it. Fails at once when the process has ended.
await_line() {
    local line
    for _ in $(seq 50); do
        line=$(grep -m1 -E "$2" "$1" 2>/dev/null || true)
        if [[ -n $line ]]; then
            echo "$line"
            return 0
        fi
        kill -0 "$3" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Root shells and containers often have no per-user runtime folder; Qt wants one.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

if [[ -z "${DISPLAY:-}" ]]; then
    # -displayfd: Xvfb takes the first free display number and writes it here.
    # A session of its own keeps Ctrl-C from killing the display under the app.
    # Room for the largest window size the roads walk, 1440x900, and its frame.
    setsid Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    if ! display=$(await_line "$work/display" '^[0-9]+$' "${pids[-1]}"); then
        echo "error: the virtual display (Xvfb) did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    export DISPLAY=":$display"
    echo "No display: the app opens on the virtual display $DISPLAY (screenshot: xwd -root -display $DISPLAY -out shot.xwd)"
fi

# A session of the app's own: a private session bus with a throwaway,
# unlocked keyring, so the demo neither prompts for a keyring password nor
# writes into the person's own keyring. Both end with this command.
mkdir -m 700 "$work/keyring"
write_private_bus_config "$work"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=1 >"$work/bus.address" 2>"$work/bus.log" &
pids+=($!)
if ! DBUS_SESSION_BUS_ADDRESS=$(await_line "$work/bus.address" '^unix:' "${pids[-1]}"); then
    echo "error: the private session bus (dbus-daemon) did not start:" >&2
    cat "$work/bus.log" >&2
    exit 1
fi
export DBUS_SESSION_BUS_ADDRESS
head -c 24 /dev/urandom | base64 | HOME="$work/keyring" XDG_DATA_HOME="$work/keyring" \
    gnome-keyring-daemon --foreground --unlock --components=secrets >"$work/keyring.log" 2>&1 &
pids+=($!)
if ! await_secret_service "${pids[-1]}"; then
    echo "error: the throwaway keyring (gnome-keyring-daemon) did not start:" >&2
    cat "$work/keyring.log" >&2
    exit 1
fi
# Desktop hints from the calling shell would pick another keyring.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_SESSION_VERSION KDE_FULL_SESSION
# The app's settings, data and caches live in the run's home too: a second
# run starts as the first did, as the backend and the keyring do, and the
# person's own home keeps nothing of the demo.
export XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
    XDG_CACHE_HOME="$work/home/cache" XDG_STATE_HOME="$work/home/state"
mkdir -p -m 700 "$work/home" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
echo "This run is a session of its own: its keyring, settings and files are gone when it ends."
echo "Its session bus: $DBUS_SESSION_BUS_ADDRESS (a notification daemon or tray host started on it shows the app's)."

# Port 0 lets the fake backend pick a free one; a port given and taken stops here.
port=${QUORELL_FAKE_PORT:-0}
"$build_dir/tools/fakebackend/quorell-fakebackend" --demo --port "$port" >"$work/backend.out" &
pids+=($!)
if ! listening=$(await_line "$work/backend.out" '^listening on ' "${pids[-1]}"); then
    echo "error: the fake backend did not start on port $port (is it taken? QUORELL_FAKE_PORT picks another)" >&2
    exit 1
fi
api_url=${listening#listening on }
echo "Fake backend: $api_url (demo workspace). Stop with Ctrl-C or close the window."
if sign_in=$(await_line "$work/backend.out" '^demo sign-in: ' "${pids[-1]}"); then
    read -r _ _ email password <<<"$sign_in"
    echo "Demo sign-in: \"Continue with Email\", then $email with the password $password."
fi
echo "The demo agent answers every message; a message with \"approve\" in it first asks to approve its tool,"
echo "one with \"ask\" asks you a question, and one with \"pull request\" opens a pull request with its checks."
# The fake backend is also a local model server: the discovery's LM Studio row probes it.
echo "Demo model server: $api_url/v1/models (the local provider discovery finds it as LM Studio)."

# Ctrl-C reaches the app, which ends; the shell goes on to clean up.
trap : INT
status=0
# The fake backend is also the identity service; it takes any API key.
QUORELL_API_URL="$api_url" QUORELL_IDENTITY_ORIGIN="$api_url" QUORELL_IDENTITY_API_KEY=demo \
    QUORELL_LOCAL_PROVIDER_PORTS="1234=${api_url##*:}" QUORELL_SKILL_REPOSITORY_API_URL="$api_url/code-host/api" \
    "$build_dir/app/quorell" "$@" || status=$?
# 130 and 143: ended by Ctrl-C or a plain kill.
if ((status == 0 || status == 130 || status == 143)); then
    echo "The app has ended."
    exit 0
fi
echo "error: the app ended with status $status" >&2
exit "$status"
