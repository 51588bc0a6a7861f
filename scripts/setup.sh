#!/usr/bin/env bash
# Installs what building, running and testing Vellumix needs on Debian 12, and nothing else.
# Runs apt-get through sudo when not root; does nothing when every package is there already.
set -euo pipefail

packages=(
  # build
  git cmake ninja-build g++ pkg-config clang-format file
  # core tests and benchmarks
  libgtest-dev libssl-dev coreutils
  # the window (Qt 6 Widgets) and the fonts its captions need
  qt6-base-dev libgl-dev fonts-wqy-microhei fonts-liberation fontconfig qt6-translations-l10n
  # driving the real window in an X server
  xvfb xauth xdotool xclip x11-utils imagemagick
  # the 32-bit Windows program and its tests under Wine
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 fonts-wine icoutils
  # the Linux package and its metadata checks
  desktop-file-utils appstream dpkg-dev fakeroot
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
as_root apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
