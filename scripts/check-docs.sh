#!/usr/bin/env bash
# Checks that the documents lead to the code in one step: every backticked
# path and every path in a code block's comment in docs/*.md and
# docs/features/*.md exists and starts at the repository root, no file of
# the tree is named by its bare name, every link to another page leads to
# one, every entry of the map's Features list names a path, and every
# backticked type name of the map and the feature pages is in the code.
# Prints each miss as file:line: what and exits non-zero when there is one.
# Usage: scripts/check-docs.sh [tree], the repository this script is in by default.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

tracked=$(git ls-files)
code_dirs=(base models platform api services localagent viewmodels ui app tests tools bench fuzz cmake packaging)
top_level='^(base|models|platform|api|services|localagent|viewmodels|ui|app|tests|tools|bench|fuzz|cmake|scripts|docs|packaging)/'
source_file='\.(h|cpp)$'
misses=0

miss() {
    echo "$1"
    misses=$((misses + 1))
}

# Each tracked file by its bare name (a name two folders share keeps both),
# and the names of the tree's folders.
declare -A by_name folder_names
while read -r file; do
    name=${file##*/}
    by_name[$name]+=${by_name[$name]:+ }$file
    folders=${file%/*}
    while [[ $folders != "$file" && -n $folders ]]; do
        folder_names[${folders##*/}]=1
        [[ $folders == */* ]] || break
        folders=${folders%/*}
    done
done <<<"$tracked"

# Backticked spans of a file, one per line as "line<TAB>text", and outside
# them the paths that comments of code blocks name ("// app/root/RootSession.cpp").
spans() {
    awk '
    /^```/ { fenced = !fenced; next }
    fenced {
        rest = $0
        while (match(rest, /\/\/ *[A-Za-z0-9_.\/-]+\.(h|cpp)/)) {
            span = substr(rest, RSTART, RLENGTH)
            sub(/^\/\/ */, "", span)
            printf "%d\t%s\n", NR, span
            rest = substr(rest, RSTART + RLENGTH)
        }
        next
    }
    {
        rest = $0
        while (match(rest, /`[^`]*`/)) {
            printf "%d\t%s\n", NR, substr(rest, RSTART + 1, RLENGTH - 2)
            rest = substr(rest, RSTART + RLENGTH)
        }
    }' "$1"
}

exists() {
    local path=${1%/}
    # A file named without its extension stands for the class's header and source.
    [[ -e $path || -e $path.h || -e $path.cpp ]]
}

# The tracked files whose path ends with a path named from inside its folder
# (demo/TurnRoutes, a header named without its extension).
ending_with() {
    local path=${1%/}
    path=${path//./\\.}
    path=${path//+/\\+}
    grep -E "/$path(\.[A-Za-z]+)?(/|$)" <<<"$tracked" | sed -E "s#(/$path).*#\1#" | sort -u | tr '\n' ' ' || true
}

check_span() {
    local where=$1 span=$2
    # A name: no spaces, templates or calls; a folder separator or a file extension.
    [[ $span =~ ^(\.\.\.)?[A-Za-z0-9_][A-Za-z0-9_./+-]*$ ]] || return 0
    if [[ $span == */* ]]; then
        if [[ $span =~ $top_level ]]; then
            exists "$span" || miss "$where: no such path: $span"
            return 0
        fi
        # A lone folder name below the top (a tier of models/) names no place of its own.
        [[ ${span%/} == */* ]] || return 0
        exists "$span" && return 0
        local candidates
        candidates=$(ending_with "$span")
        if [[ -n $candidates ]]; then
            miss "$where: give the path from the root: $span (${candidates% })"
        elif [[ $span =~ $source_file && -n ${folder_names[${span%%/*}]:-} ]]; then
            miss "$where: no such path: $span"
        fi
        # Anything else names a place outside the tree (a system header, an install folder, a benchmark).
        return 0
    fi
    [[ $span =~ \.[A-Za-z]+$ ]] || return 0
    if [[ -n ${by_name[$span]:-} ]]; then
        miss "$where: give the path from the root: $span (${by_name[$span]})"
    elif [[ $span =~ \.cpp$ || $span =~ ^(\.\.\.)?[A-Z].*\.h$ ]]; then
        # A header of our own is named for its type; a lower-case one is the system's.
        miss "$where: no such file: $span"
    fi
}

for doc in docs/*.md docs/features/*.md; do
    [[ -e $doc ]] || continue
    while IFS=$'\t' read -r number span; do
        check_span "$doc:$number" "$span"
    done < <(spans "$doc")
    while IFS=: read -r number target; do
        [[ -e $(dirname "$doc")/$target ]] || miss "$doc:$number: no such page: $target"
    done < <(grep -no '\]([^):#]*\.md)' "$doc" | sed 's/\](//; s/)$//' || true)
done

# Each feature's entry in the map leads to its code, not only to its page.
while IFS=: read -r number entry; do
    grep -qE '`(base|models|platform|api|services|localagent|viewmodels|ui|app|tests|tools|bench|fuzz|cmake|scripts|packaging)/' <<<"$entry" ||
        miss "docs/architecture.md:$number: a feature's entry names no code path: ${entry%%)*})"
done < <(awk '/^## / { features = ($0 == "## Features") } features && /^- \[/ { print NR ":" $0 }' docs/architecture.md)

# Type names of the map and the feature pages, as "file:line<TAB>name".
types=$(for doc in docs/architecture.md docs/features/*.md; do
    [[ -e $doc ]] && spans "$doc" | sed "s#^#$doc:#"
done | awk -F'\t' '$2 ~ /^[A-Z][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$/ { sub(/::.*/, "", $2); print $1 "\t" $2 }')
found=$(git grep -ohE '[A-Z][A-Za-z0-9_]*' -- "${code_dirs[@]}" | sort -u || true)
for name in $(comm -23 <(cut -f2 <<<"$types" | sort -u) <(printf '%s\n' "$found")); do
    miss "$(grep -P "\t${name}\$" <<<"$types" | head -1 | cut -f1): no such name in the code: $name"
done

if ((misses > 0)); then
    echo "$misses miss(es)"
    exit 1
fi
echo "The documents name only what exists, from the repository root."
