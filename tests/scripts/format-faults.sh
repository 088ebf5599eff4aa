#!/usr/bin/env bash
# Runs the layout check over a small tree with the repository's .clang-format:
# it must pass while every file follows the layout, fail naming each file that
# does not (and no other), pass again once scripts/format.sh has laid the tree
# out, and fail on a tree without a .clang-format.
#
#   format-faults.sh <source tree>
set -uo pipefail

format=$1/scripts/format.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}
run_check() {
    output=$("$format" --check "$work" 2>&1)
    result=$?
}

cp "$1/.clang-format" "$work/"
mkdir -p "$work/base/notes" "$work/ui/notes"
cat >"$work/base/notes/NoteStore.h" <<'EOF'
#pragma once

namespace quorell {

class NoteStore
{
public:
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace quorell
EOF
cat >"$work/ui/notes/NoteView.cpp" <<'EOF'
#include "ui/notes/NoteView.h"

namespace quorell {

int noteRows(const NoteStore &store)
{
    return store.count();
}

} // namespace quorell
EOF
# Not C++: the check leaves it alone however it is laid out.
printf 'int  main( ) {return 0;}\n' >"$work/ui/notes/sketch.txt"
git -C "$work" init -q
git -C "$work" add .

run_check
[[ $result -eq 0 ]] || fail "the tree that follows the layout failed the check:"$'\n'"$output"

# A header of its own style, and a source file that has not been added to git.
printf 'class NoteStore {\npublic:\n    int count() const;\n};\n' >"$work/base/notes/NoteStore.h"
printf 'int  stray( ) {return 0;}\n' >"$work/ui/notes/Stray.cpp"
run_check
[[ $result -ne 0 ]] || fail "a header in another layout passed the check"
grep -q '^base/notes/NoteStore.h:1$' <<<"$output" || fail "the check did not name the header at line 1:"$'\n'"$output"
grep -q '^1 file(s)' <<<"$output" || fail "the check named more than the one header:"$'\n'"$output"

"$format" "$work" || fail "scripts/format.sh failed"
run_check
[[ $result -eq 0 ]] || fail "the tree scripts/format.sh laid out failed the check:"$'\n'"$output"
grep -q '^class NoteStore$' "$work/base/notes/NoteStore.h" || fail "scripts/format.sh did not lay the header out"
grep -q '^int  stray' "$work/ui/notes/Stray.cpp" || fail "scripts/format.sh changed a file git does not track"

rm "$work/.clang-format"
run_check
[[ $result -ne 0 ]] || fail "a tree without a .clang-format passed the check"

echo "The layout check passes laid-out trees and names each file that is not."
