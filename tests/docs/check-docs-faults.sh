#!/usr/bin/env bash
# Runs the documents check over two small trees: one whose pages lead to its
# code must pass, one that names files from inside their folders, by their
# bare names or after they went must fail on each such line.
#
#   check-docs-faults.sh <source tree>
set -uo pipefail

check=$1/scripts/check-docs.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}

# A tree with a little code; its map and its one feature page are written after.
make_tree() {
    local root=$1
    mkdir -p "$root/base/notes" "$root/tools/fakebackend/demo" "$root/docs/features"
    printf 'class NoteStore {};\n' >"$root/base/notes/NoteStore.h"
    printf '#include "base/notes/NoteStore.h"\n' >"$root/base/notes/NoteStore.cpp"
    printf 'void noteRoutes();\n' >"$root/tools/fakebackend/demo/NoteRoutes.h"
    printf 'void noteRoutes() {}\n' >"$root/tools/fakebackend/demo/NoteRoutes.cpp"
}

run_check() {
    git -C "$1" init -q
    git -C "$1" add .
    output=$("$check" "$1" 2>&1)
    result=$?
}

clean=$work/clean
make_tree "$clean"
cat >"$clean/docs/features/notes.md" <<'EOF'
# Notes
`base/notes/NoteStore` keeps them (`base/notes/NoteStore.cpp`); the demo
answers through `tools/fakebackend/demo/NoteRoutes`. Each `.cpp` holds one
job, `<Stem><Job>.cpp`; the sheet is installed to `share/quorell/Notes`, its
pictures go to `launch-N/` and the helper reads `helper.json`; the system
gives `sys/prctl.h`, `unistd.h` and `gtest/gtest.h`. Back to
[the map](../architecture.md).
EOF
cat >"$clean/docs/architecture.md" <<'EOF'
# Architecture

`NoteStore` (`base/notes/NoteStore.h`) in a tier `notes/` of `base/`.

```cpp
NoteStore store;                              // base/notes/NoteStore.cpp
```

## Features

- [Notes](features/notes.md) (`base/notes/`): the notes.
EOF
run_check "$clean"
[[ $result -eq 0 ]] || fail "the tree that names its code from the root failed the check:"$'\n'"$output"

faulty=$work/faulty
make_tree "$faulty"
cat >"$faulty/docs/features/notes.md" <<'EOF'
# Notes
The store is `NoteStore.cpp`, its routes `demo/NoteRoutes`; `NoteDraft.h`
went, and so did `base/notes/NoteDraft.h`. See [the drafts](drafts.md).
`NoteDrawer` and `demo/NoteDraftRoutes.cpp` went with them; `NoteStore::Part` stays.
EOF
cat >"$faulty/docs/architecture.md" <<'EOF'
# Architecture

`NoteStore` (`notes/NoteStore.h`) and `NoteArchive`.

```cpp
NoteStore store;                              // notes/NoteStore.cpp
NoteDraft draft;                              // base/notes/NoteDraft.cpp
```

## Features

- [Notes](features/notes.md): the notes, without their folder.
EOF
run_check "$faulty"
[[ $result -ne 0 ]] || fail "the faulty tree passed the check:"$'\n'"$output"
expected=(
    "docs/architecture.md:3: give the path from the root: notes/NoteStore.h (base/notes/NoteStore.h)"
    "docs/architecture.md:6: give the path from the root: notes/NoteStore.cpp (base/notes/NoteStore.cpp)"
    "docs/architecture.md:7: no such path: base/notes/NoteDraft.cpp"
    "docs/features/notes.md:2: give the path from the root: NoteStore.cpp (base/notes/NoteStore.cpp)"
    "docs/features/notes.md:2: give the path from the root: demo/NoteRoutes (tools/fakebackend/demo/NoteRoutes)"
    "docs/features/notes.md:2: no such file: NoteDraft.h"
    "docs/features/notes.md:3: no such path: base/notes/NoteDraft.h"
    "docs/features/notes.md:3: no such page: drafts.md"
    "docs/architecture.md:12: a feature's entry names no code path: - [Notes](features/notes.md)"
    "docs/architecture.md:3: no such name in the code: NoteArchive"
    "docs/features/notes.md:4: no such path: demo/NoteDraftRoutes.cpp"
    "docs/features/notes.md:4: no such name in the code: NoteDrawer"
    "12 miss(es)"
)
for line in "${expected[@]}"; do
    grep -qxF "$line" <<<"$output" || fail "the check did not say \"$line\"; it said:"$'\n'"$output"
done
echo "The documents check passes a tree named from its root and names each fault of another."
