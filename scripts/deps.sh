#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run command need.
# Quick when everything is present: it only calls apt-get for what is missing.
set -euo pipefail

packages=(
    g++ clang-14 libclang-rt-14-dev clang-format cmake ninja-build ccache lld pkg-config git
    qt6-base-dev qt6-base-private-dev qt6-websockets-dev qt6-httpserver-dev qt6-multimedia-dev
    qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev libsimdjson-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libmd4c-dev
    tzdata fonts-dejavu-core
    qt6-image-formats-plugins
    unzip poppler-utils
    openssl microsocks
    zsh
    xvfb xauth x11-apps dbus dbus-x11 gnome-keyring
    weston qt6-wayland desktop-file-utils
    dunst
    haskell-status-notifier-item-utils libdbusmenu-tools
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "error: packages are missing and this is not root; install them with apt-get: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
