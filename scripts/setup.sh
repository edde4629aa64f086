#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the screenshots need; does
# nothing when they are all there. Uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential
    cmake
    pkg-config
    qt6-base-dev
    qt6-translations-l10n
    libsqlcipher-dev
    sqlcipher
    libssl-dev
    libgtest-dev
    libbenchmark-dev
    libicu-dev
    libfontconfig-dev
    libxcb1-dev
    xvfb
    xauth
    fonts-wqy-microhei
    imagemagick
    units
    ccache
    mold
    clang-format
    libgmp-dev
    libmpfr-dev
    hyperfine
    desktop-file-utils
    appstream
    libglib2.0-bin
    dpkg-dev
    lintian
    file
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
