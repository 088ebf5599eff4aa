#!/usr/bin/env bash
# Runs a test binary, and runs it once more when its one fault was
# LeakSanitizer's own tracer crashing in the leak check at exit ("Tracer
# caught signal"): every test passed, no leak was reported, and the crash is
# the sanitizer runtime's. Any other failure stands as it is.
set -uo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] \
    && grep -q '^Tracer caught signal' "$log" \
    && grep -q 'LeakSanitizer has encountered a fatal error' "$log" \
    && ! grep -q '^\[  FAILED  \]' "$log"; then
    echo "note: LeakSanitizer's tracer crashed after every test passed; running them once more" >&2
    "$@"
    exit $?
fi
exit "$status"
