#!/usr/bin/env bash
# Installs what Vellumix needs on Debian 12, and nothing else:
#   setup.sh         what building and running the Linux programs needs (scripts/run.sh)
#   setup.sh --all   that and everything the tests need, the Windows cross build and Wine
#                    among them (scripts/test.sh)
# Runs apt-get through sudo when not root; does nothing when every package is there already.
# Everything it prints goes to standard error, so that a caller's output stays its own.
set -euo pipefail
exec 1>&2

run_packages=(
  # build
  cmake ninja-build g++ pkg-config
  # the window (Qt 6 Widgets) and the fonts its captions need
  qt6-base-dev libgl-dev fonts-wqy-microhei fonts-liberation fontconfig qt6-translations-l10n
  # the window serves and refuses X clipboard requests itself (xcb)
  libxcb1-dev
  # and handles the input queued before a clipboard request first (Qt's window system events)
  qt6-base-private-dev
)
test_packages=(
  # the format check (it lists the files through git)
  git clang-format file
  # core tests and benchmarks
  libgtest-dev libssl-dev coreutils strace
  # vellumix-cli --json's output read back by a JSON parser, SVG data URIs by real XML and HTML
  # parsers, and the shell tests' fixtures
  python3
  # the stylesheets and pages --inline writes, read back by parsers of their own and loaded by a
  # real browser
  python3-tinycss2 python3-html5lib chromium
  # AVIF images rotated, mirrored and cropped by their properties, whose size --size is checked
  # against the browser's
  libavif-bin
  # and real stylesheets that nobody here wrote, with their images, and an icon font's with
  # ?v= and #iefix references (its fonts outside /usr/share/fonts but for one link, which leaves
  # the Wine prefix's registry as it is: fonts-font-awesome's .otf does not)
  libjs-jquery-ui-theme-smoothness fonts-elusive-icons
  # driving the real window in an X server
  xvfb xauth xdotool xclip x11-utils imagemagick
  # and a clipboard manager's view of who owns the clipboard (XFixes)
  libx11-dev libxfixes-dev
  # the window on a Wayland compositor, and read through AT-SPI as a screen reader reads it
  weston wl-clipboard qt6-wayland dbus at-spi2-core python3-pyatspi
  # the 32-bit Windows program, its installer and its tests under Wine
  g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 fonts-wine icoutils nsis unzip
  # and the locale sources that the tests compile with localedef: a Chinese locale for Wine's
  # run in code page 936, and a Chinese and a German one for the installer's pages
  locales
  # the Linux package and its checks
  desktop-file-utils appstream dpkg-dev fakeroot lintian
  # the fuzz targets: clang and its libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
)

case "${1:-}" in
  "") packages=("${run_packages[@]}") ;;
  --all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [--all]"; exit 2 ;;
esac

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
# wine32 is an i386 package: its architecture has to be known to apt before the update.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
as_root apt-get update -q
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
