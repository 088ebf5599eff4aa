#!/usr/bin/env bash
# Lays out every tracked C++ source (*.cpp, *.h) as .clang-format says, in
# place. With --check it changes nothing: it names the first files that
# differ from that layout, each at its first such line, and exits 1 when
# there is one. The layout is clang-format 14's (scripts/deps.sh installs
# it); another version lays the same file out differently.
# Usage: scripts/format.sh [--check] [tree], the repository this script is in by default.
set -euo pipefail

check=false
if [[ ${1:-} == --check ]]; then
    check=true
    shift
fi
cd "${1:-$(dirname "$0")/..}"

clang_format=clang-format-14
command -v "$clang_format" >/dev/null || {
    echo "error: $clang_format is missing; scripts/deps.sh installs it" >&2
    exit 1
}
# Without the file clang-format would quietly fall back to a style of its own.
[[ -f .clang-format ]] || {
    echo "error: $PWD has no .clang-format" >&2
    exit 1
}

sources() { git ls-files -z -- '*.cpp' '*.h'; }
jobs=$(nproc)

if ! $check; then
    sources | xargs -0 -r -P "$jobs" -n 50 "$clang_format" -i --style=file
    exit 0
fi

# Each batch of files writes its report to a file of its own, so that no two
# reports interleave; a report gives each file's first difference as
# "file:line:col: error: code should be clang-formatted [-Wclang-format-violations]",
# then the line and a caret.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
status=0
sources | REPORTS=$reports xargs -0 -r -P "$jobs" -n 50 sh -c \
    '"$0" --dry-run --Werror --ferror-limit=1 --style=file "$@" 2>"$(mktemp -p "$REPORTS")"' \
    "$clang_format" || status=$?
((status == 0)) && exit 0
differences=$(cat "$reports"/* | grep -E '\[-Wclang-format-violations\]$' | cut -d: -f1,2 | sort || true)
if [[ -z $differences ]]; then
    # clang-format failed for another reason (a file it cannot read, a broken .clang-format).
    cat "$reports"/* >&2
    exit 1
fi
count=$(wc -l <<<"$differences")
echo "$count file(s) do not follow .clang-format; scripts/format.sh lays them out:"
head -n 20 <<<"$differences"
((count <= 20)) || echo "... and $((count - 20)) more"
exit 1
