#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need.
# Idempotent and quiet when everything is present.
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-dev
    libmspack-dev libutf8proc-dev libuchardet-dev libpcre2-dev
    xxd vim vim-common ripgrep hyperfine
    xvfb xauth fonts-dejavu-core openbox xclip xdotool x11-utils
    clang-format
    poppler-utils enscript ghostscript
    mscompress desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
