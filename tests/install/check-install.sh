#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a package would, and checks what
# a Linux desktop needs of it: a valid desktop entry whose icon the icon
# theme holds at the usual sizes, and an app that starts from the entry's
# command and takes a quorell:// link handed to it through that command.
#
#   check-install.sh <build dir>
set -uo pipefail

build=$1
work=$(mktemp -d)
app=
cleanup() {
    [[ -n $app ]] && kill "$app" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

entry=$prefix/share/applications/quorell.desktop
[[ -f $entry ]] || fail "no desktop entry at $entry"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1
if grep -qE ': (error|warning):' "$work/validate.log"; then
    cat "$work/validate.log" >&2
    fail "desktop-file-validate finds fault with the entry"
fi

icon=$(sed -n 's/^Icon=//p' "$entry" | head -n1)
[[ $icon == quorell ]] || fail "the entry names the icon \"$icon\", not quorell"
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
    [[ -s $prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] || fail "no ${size}x${size} icon"
done

# The entry's command, as a launcher runs it: the installed program on PATH,
# %u the link.
exec_line=$(awk '/^\[Desktop Entry\]/ { inside = 1; next } /^\[/ { inside = 0 } inside && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' "$entry")
[[ $exec_line == "quorell %u" ]] || fail "the entry's command is \"$exec_line\""
export PATH=$prefix/bin:$PATH HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/home/.config \
    XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
[[ $(command -v quorell) == "$prefix/bin/quorell" ]] || fail "the entry's program is not the installed one"
# Nothing beyond this computer: the backend it is pointed at does not answer.
export QUORELL_API_URL=http://127.0.0.1:9 QUORELL_IDENTITY_ORIGIN=http://127.0.0.1:9
quorell >"$work/app.log" 2>&1 &
app=$!
for _ in $(seq 200); do
    [[ -S $XDG_RUNTIME_DIR/quorell-instance ]] && break
    kill -0 "$app" 2>/dev/null || { cat "$work/app.log" >&2; fail "the installed app ended at start"; }
    sleep 0.05
done
[[ -S $XDG_RUNTIME_DIR/quorell-instance ]] || fail "the installed app did not start"

link=quorell://settings/usage
command=${exec_line//%u/$link}
timeout 20 $command >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; fail "\"$command\" did not hand its link to the running app"; }
kill -0 "$app" 2>/dev/null || fail "the running app ended when the link came"
kill -TERM "$app"
for _ in $(seq 200); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.05
done
kill -0 "$app" 2>/dev/null && fail "the app did not end on SIGTERM"
app=
echo "installed: a valid entry, its icon at every size, and an app that starts from it and takes a link"
