#!/usr/bin/env bash
# Runs end-to-end tests as run-in-session.sh does, each on a Wayland
# compositor of its own session: weston, given a seat by a virtual X display
# (Xvfb) that no test draws into. Arguments as for run-in-session.sh.
set -uo pipefail

for tool in Xvfb weston; do
    if ! command -v "$tool" >/dev/null; then
        echo "error: $tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done

displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 2600x1700x24 -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $displays ]] && break
    sleep 0.05
done
display=$(head -n1 "$displays")
rm -f "$displays"
if [[ -z $display ]]; then
    echo "error: the virtual X display for the compositor did not start" >&2
    kill "$xvfb" 2>/dev/null
    exit 1
fi

QUORELL_E2E_WAYLAND=:$display "$(dirname "$0")/run-in-session.sh" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait 2>/dev/null
exit $status
