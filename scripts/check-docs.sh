#!/usr/bin/env bash
# Checks that the documents name what exists: every backticked path and every
# link to another page in docs/*.md and docs/features/*.md, and every
# backticked type name in docs/architecture.md (the map). Prints each miss as file:line: name and
# exits non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

tracked=$(git ls-files)
code_dirs=(base models platform api services localagent viewmodels ui app tests tools bench fuzz cmake packaging)
top_level='^(base|models|platform|api|services|localagent|viewmodels|ui|app|tests|tools|bench|fuzz|cmake|scripts|docs|packaging)/'
misses=0

# Backticked spans of a file, one per line as "line<TAB>text".
spans() {
    awk '{
        rest = $0
        while (match(rest, /`[^`]*`/)) {
            printf "%d\t%s\n", NR, substr(rest, RSTART + 1, RLENGTH - 2)
            rest = substr(rest, RSTART + RLENGTH)
        }
    }' "$1"
}

path_exists() {
    local path=${1%/}
    # A file named without its extension stands for the class's header and source.
    [[ -e $path || -e $path.h || -e $path.cpp ]] && return 0
    [[ $1 =~ $top_level ]] && return 1
    # A path named from inside its folder (demo/TurnRoutes, app/ in tools/fakebackend/): any tracked
    # file whose path ends with it, with or without an extension.
    grep -qE "(^|/)${path//./\\.}(\.[A-Za-z]+)?(/|$)" <<<"$tracked"
}

for doc in docs/*.md docs/features/*.md; do
    [[ -e $doc ]] || continue
    while IFS=$'\t' read -r number span; do
        # A path: no spaces, templates or calls, a folder separator, and a file extension or a trailing "/".
        [[ $span == */* && $span != *[[:space:]\<\>\{\}\(\)\*\"\'=,]* && $span != *...* && $span != /* ]] || continue
        [[ $span =~ \.[A-Za-z]+$ || $span == */ || $span =~ $top_level ]] || continue
        [[ $span =~ ^[A-Za-z0-9_./+-]+$ ]] || continue
        # A lone folder name below the top (a tier of models/, a picture folder) names no place of its own.
        [[ ${span%/} == */* || $span =~ $top_level ]] || continue
        if ! path_exists "$span"; then
            echo "$doc:$number: no such path: $span"
            misses=$((misses + 1))
        fi
    done < <(spans "$doc")
    while IFS=: read -r number target; do
        if [[ ! -e $(dirname "$doc")/$target ]]; then
            echo "$doc:$number: no such page: $target"
            misses=$((misses + 1))
        fi
    done < <(grep -no '\]([^):#]*\.md)' "$doc" | sed 's/\](//; s/)$//' || true)
done

names=$(spans docs/architecture.md | cut -f2 | grep -E '^[A-Z][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$' |
    sed 's/::.*//' | sort -u || true)
found=$(git grep -ohE '[A-Z][A-Za-z0-9_]*' -- "${code_dirs[@]}" | sort -u || true)
for name in $(comm -23 <(printf '%s\n' "$names") <(printf '%s\n' "$found")); do
    echo "docs/architecture.md:$(grep -n "\`$name[\`:]" docs/architecture.md | head -1 | cut -d: -f1): no such name in the code: $name"
    misses=$((misses + 1))
done

if ((misses > 0)); then
    echo "$misses miss(es)"
    exit 1
fi
echo "The documents name only what exists."
