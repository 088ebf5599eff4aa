#!/usr/bin/env bash
# Runs the public-function check over a small tree whose classes sit just
# under, at and over the cap, with and without an allowance: it must pass
# only where every class over the cap has its allowance at its count today.
#
#   public-functions-faults.sh <source tree>
set -uo pipefail

check=$1/scripts/public-functions.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}

# A header of one class with the given number of public functions.
write_class() {
    local name=$1 count=$2
    {
        printf 'class %s\n{\npublic:\n' "$name"
        for ((i = 0; i < count; i++)); do printf '    void f%d();\n' "$i"; done
        printf 'private:\n    void hidden();\n};\n'
    } >"$work/ui/$name.h"
}
mkdir -p "$work/ui"
write_class Small 4
write_class Large 5

# allowances | expected status | a line the report must hold
cases=(
    "|1|ui/Large.h: Large: 5 public functions, over the cap of 4"
    "--allow ui/Large.h:Large=5|0|no class over 4 public functions beyond its allowance"
    "--allow ui/Large.h:Large=6|1|ui/Large.h: Large: 5 public functions where its allowance is 6: lower the allowance to 5"
    "--allow ui/Large.h:Large=4|1|ui/Large.h: Large: 5 public functions where its allowance is 4: hand a job to a part"
    "--allow ui/Large.h:Large=5 --allow ui/Small.h:Small=4|1|ui/Small.h: Small: 4 public functions, within the cap of 4: drop its allowance"
    "--allow ui/Large.h:Large=5 --allow ui/Gone.h:Gone=9|1|ui/Gone.h: Gone: allowed but not found: drop its allowance"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r allowances expected line <<<"$entry"
    # shellcheck disable=SC2086 # the allowances are words
    output=$("$check" --cap 4 $allowances --root "$work" ui 2>&1)
    status=$?
    [[ $status == "$expected" ]] || fail "with '$allowances' the check exited $status, not $expected:"$'\n'"$output"
    [[ $output == *"$line"* ]] || fail "with '$allowances' the report lacks '$line':"$'\n'"$output"
done
echo "public-functions-faults: the check passes only classes within the cap or at their allowance"
