#!/usr/bin/env bash
# Builds the Debian packages from the finished build with cpack, then checks them as a user's dpkg
# would see them: vellumix-cli (the command-line tool) and, in a build with the window, vellumix,
# which depends on it. For each: the control fields and dependencies, the exact file list and
# lintian. Then vellumix-cli installed alone into a scratch root that holds only what it depends
# on (no Qt, no X), the installed tool on a real file, the window's package beside it, the
# installed window program opening its window, and a clean removal of each.
# Usage: check-deb.sh CPACK BUILD_DIR WORK_DIR APP_ID GUI(0|1) EXPECTED_EXTRA_FILE...
#   EXPECTED_EXTRA_FILE: further paths (as /usr/...) the window's package must hold, e.g. a font
#   config.
set -u
cpack=$1 build=$2 work=$3 id=$4 gui=$5
version=${VELLUMIX_VERSION:?the version the build gives the programs, set by ctest}
shift 5
extra_files=("$@")
# Verdicts go to fd 9, the test's own output, even when a checked command's output is sent to a log.
exec 9>&1
harness_fd=9
source "$(dirname "$0")/../support/harness.sh"
source "$(dirname "$0")/../support/xvfb.sh"

rm -rf "$work"
mkdir -p "$work"
# A folder of its own, so a package someone is building by hand in the build folder is not
# overwritten mid-test.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
arch=$(dpkg --print-architecture)
packages=(vellumix-cli)
[ "$gui" = 1 ] && packages+=(vellumix)
declare -A deb
for p in "${packages[@]}"; do
  deb[$p]=$work/out/${p}_${version}_${arch}.deb
done
check "package files $(printf '%s ' "${deb[@]##*/}")and no other" test \
  "$(cd "$work/out" && ls -- *.deb | sort)" = "$(printf '%s\n' "${deb[@]##*/}" | sort)"
for p in "${packages[@]}"; do [ -f "${deb[$p]}" ] || finish; done

# ---- control fields
field() { dpkg-deb -f "${deb[$1]}" "$2"; }
# Names only, one per line, alternatives split.
dep_names() { field "$1" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/ //g' | grep -v '^$'; }
has_dep() { dep_names "$1" | grep -qx "$2"; }
for p in "${packages[@]}"; do
  check "$p: Package" test "$(field "$p" Package)" = "$p"
  check "$p: Version" test "$(field "$p" Version)" = "$version"
  check "$p: Architecture" test "$(field "$p" Architecture)" = "$arch"
  check "$p: Source" test "$(field "$p" Source)" = vellumix
  check "$p: Section" test "$(field "$p" Section)" = graphics
  check "$p: Maintainer" bash -c '[[ $1 =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]]' _ "$(field "$p" Maintainer)"
  echo "$p: Depends: $(field "$p" Depends)"
  check "$p: no -dev package in Depends" bash -c '! grep -q -- "-dev$" <<<"$1"' _ "$(dep_names "$p")"
  check "$p: Depends libc6" has_dep "$p" libc6
done
# The summaries say what each package is, and differ; the command-line tool's description names
# every kind of file the tool reads, the window's the five the window takes.
summary() { field "$1" Description | head -1; }
check "vellumix-cli: summary" test "$(summary vellumix-cli)" = "print images and web fonts as Base64 data: URIs"
described() {  # described PACKAGE FORMAT...
  local p=$1 text f
  text=$(field "$p" Description | tail -n +2)
  shift
  for f in "$@"; do grep -qw -- "$f" <<<"$text" || { echo "$p's description does not name $f"; return 1; }; done
}
window_formats=(GIF JPEG BMP PNG TIFF)
check "vellumix-cli: description names what it reads" described vellumix-cli "${window_formats[@]}" \
  WebP AVIF ICO SVG WOFF2 WOFF TTF OTF EOT
# The tool needs nothing graphical, however deep: no Qt, X, Wayland, OpenGL or font package among
# its dependencies, theirs, and so on (as apt resolves them), and no library but the C and C++
# runtimes linked.
graphical='qt|x11|xcb|libxext|libxrender|wayland|libgl|libegl|fonts-|libfontconfig|libfreetype'
closure=$(apt-cache depends --recurse --important $(dep_names vellumix-cli) 2>/dev/null |
  grep -v '^ ' | grep -v '^<' | sort -u)
check "vellumix-cli: dependency closure resolved" test -n "$closure"
check "vellumix-cli: nothing graphical among its dependencies, however deep" \
  bash -c '! grep -E "$2" <<<"$1"' _ "$closure" "$graphical"
if [ "$gui" = 1 ]; then
  check "vellumix: summary" test "$(summary vellumix)" = "convert any image to Base64 text for web pages"
  check "vellumix: description names the window's formats" described vellumix "${window_formats[@]}"
  check "vellumix: Depends vellumix-cli of the same version" \
    grep -qxF "vellumix-cli (= $version)" <<<"$(field vellumix Depends | tr ',' '\n' | sed 's/^ //')"
  for dep in libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-wqy-microhei fonts-liberation; do
    check "vellumix: Depends $dep" has_dep vellumix "$dep"
  done
  check "vellumix: Recommends qt6-wayland" test "$(field vellumix Recommends)" = qt6-wayland
fi
# Every dependency is met by this machine (it has what setup.sh installs), version bounds included,
# so none names a package or version Debian does not have; vellumix-cli is met by its own package.
satisfied() {  # satisfied "name (op version) | name ..."
  local alt name op ver have
  IFS='|' read -ra alts <<<"$1"
  for alt in "${alts[@]}"; do
    name=$(echo "$alt" | sed -E 's/\(.*\)//; s/ //g')
    have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || have=
    # A virtual package (qt6-base-abi, for the window's use of Qt's private headers) is met by
    # an installed package that provides it, at the version it provides.
    [ -n "$have" ] || have=$(dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' |
      sed -n 's/^ii *//p' | tr ',' '\n' | sed -nE "s/^ *$name \(= ([^)]+)\).*/\1/p" | head -1)
    [ -n "$have" ] || continue
    if [[ $alt =~ \(([<>=]+)\ *([^\)]+)\) ]]; then
      op=${BASH_REMATCH[1]} ver=${BASH_REMATCH[2]}
      case $op in '>=') op=ge ;; '<=') op=le ;; '=') op=eq ;; '>>') op=gt ;; '<<') op=lt ;; esac
      dpkg --compare-versions "$have" "$op" "$ver" || continue
    fi
    return 0
  done
  return 1
}
for p in "${packages[@]}"; do
  IFS=',' read -ra dep_list <<<"$(field "$p" Depends)"
  for d in "${dep_list[@]}"; do
    [[ $d =~ ^\ *vellumix-cli\  ]] && continue
    check "$p: dependency met here: $d" satisfied "$d"
  done
done

# ---- contents: exactly these files, owned by root, with the usual modes
declare -A expected
expected[vellumix-cli]="/usr/bin/vellumix-cli /usr/share/man/man1/vellumix-cli.1.gz
  /usr/share/doc/vellumix-cli/copyright /usr/share/doc/vellumix-cli/changelog.gz
  /usr/share/lintian/overrides/vellumix-cli"
if [ "$gui" = 1 ]; then
  expected[vellumix]="/usr/bin/vellumix /usr/share/man/man1/vellumix.1.gz
    /usr/share/doc/vellumix/copyright /usr/share/doc/vellumix/changelog.gz
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml
    /usr/share/lintian/overrides/vellumix ${extra_files[*]}"
  for n in 16 22 24 32 48 64 128 256; do
    expected[vellumix]+=" /usr/share/icons/hicolor/${n}x${n}/apps/$id.png"
  done
fi
for p in "${packages[@]}"; do
  dpkg-deb -c "${deb[$p]}" >"$work/$p.contents"
  awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/$p.contents" | sort >"$work/$p.files"
  printf '%s\n' ${expected[$p]} | sort >"$work/$p.expected"
  if ! check "$p: file list" cmp -s "$work/$p.files" "$work/$p.expected"; then
    diff "$work/$p.expected" "$work/$p.files"
  fi
  check "$p: all owned by root/root" bash -c '! awk "\$2 != \"root/root\"" "$1" | grep -q .' _ "$work/$p.contents"
  check "$p: programs 0755" bash -c '! awk "\$1 ~ /^-/ && \$6 ~ /^\.\/usr\/bin\// && \$1 != \"-rwxr-xr-x\"" "$1" | grep -q .' _ "$work/$p.contents"
  check "$p: data 0644" bash -c '! awk "\$1 ~ /^-/ && \$6 !~ /^\.\/usr\/bin\// && \$1 != \"-rw-r--r--\"" "$1" | grep -q .' _ "$work/$p.contents"
done

# ---- lintian, as Debian checks its own packages: no tag at all, pedantic, informational and
# experimental ones included (the hardening and stripping tags are informational), and no
# override beyond the fortify false positive each package ships for its program.
if command -v lintian >/dev/null; then
  # (lintian keeps its scratch files in TMPDIR: in the test's folder, not in /tmp.)
  mkdir -p "$work/lintian-tmp"
  TMPDIR=$work/lintian-tmp lintian --no-cfg --display-info --display-experimental --pedantic \
    --show-overrides "${deb[@]}" >"$work/lintian.log" 2>"$work/lintian.err"
  check "lintian ran" test $? -le 1
  check "lintian: no tag" bash -c '! grep -qE "^[EWIPX]: " "$1"' _ "$work/lintian.log"
  overrides=$(sed -n 's/^O: //p' "$work/lintian.log" | sort)
  want_overrides=$(for p in "${packages[@]}"; do
    echo "$p: hardening-no-fortify-functions [usr/bin/$p]"
  done | sort)
  check "lintian: overrides only the fortify false positive" test "$overrides" = "$want_overrides"
  grep -E "^[EWIPXO]: " "$work/lintian.log"
else
  check "lintian installed (bash scripts/setup.sh --all)" false
fi

# ---- vellumix-cli alone into a scratch root with its own dpkg database, which lists as
# installed only the packages the tool depends on, however deep (their entries copied from this
# machine's): dpkg takes it without forcing anything, while the window's package, whose Qt is not
# there, is refused. The binaries then run on this machine's libraries.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
for p in $closure; do
  # (This machine's own architecture, where a library is installed for another too.)
  { dpkg-query -s "$p:$arch" || dpkg-query -s "$p"; } 2>/dev/null && echo
done >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-not-root --log=/dev/null "$@"; }
refused() { ! dpkg_root "$@"; }
check "vellumix-cli: dpkg -i into a root without Qt, nothing forced" \
  dpkg_root -i "${deb[vellumix-cli]}" >"$work/dpkg-install.log" 2>&1 || cat "$work/dpkg-install.log"
installed_as() {  # installed_as PACKAGE STATUS
  test "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' "$1" 2>/dev/null)" = "$2"
}
check "vellumix-cli: dpkg reports it installed" installed_as vellumix-cli "install ok installed $version"
for p in "${packages[@]}"; do
  copyrights+=("$root/usr/share/doc/$p/copyright")
  changelogs+=("$root/usr/share/doc/$p/changelog.gz")
done
if [ "$gui" = 1 ]; then
  check "vellumix: refused by dpkg without its dependencies" \
    refused -i "${deb[vellumix]}" >"$work/dpkg-refuse.log" 2>&1
  check "vellumix: refused for Qt, not for vellumix-cli" bash -c \
    'grep -q "depends on libqt6core6" "$1" && ! grep -q "depends on vellumix-cli" "$1"' _ "$work/dpkg-refuse.log" ||
    cat "$work/dpkg-refuse.log"
  # Its other dependencies are this machine's own: forced.
  check "vellumix: dpkg -i beside vellumix-cli, the rest forced" \
    dpkg_root --force-depends -i "${deb[vellumix]}" >"$work/dpkg-install-window.log" 2>&1 ||
    cat "$work/dpkg-install-window.log"
  check "vellumix: its own package met vellumix-cli" \
    bash -c '! grep -q "depends on vellumix-cli" "$1"' _ "$work/dpkg-install-window.log"
  check "vellumix: dpkg reports it installed" installed_as vellumix "install ok installed $version"
fi
for p in "${packages[@]}"; do
  for f in ${expected[$p]}; do
    check "installed $f" test -f "$root$f"
  done
done

# The copyright files in Debian's machine-readable form, saying what LICENSE says: the licence
# paragraph, un-indented, is LICENSE after its copyright line, and the Copyright field that line.
license=$(dirname "$0")/../../LICENSE
# (The body: the lines after the last "License: Expat", " ." an empty line, one space off each.)
body() { awk '/^License: Expat$/ { n = 0; next } { b[++n] = $0 } END { for (i = 1; i <= n; i++) { s = b[i]; sub(/^ /, "", s); if (s == ".") s = ""; print s } }' "$1"; }
for copyright in "${copyrights[@]}"; do
  p=${copyright%/copyright}
  p=${p##*/}
  check "$p: copyright: machine-readable format" test "$(head -1 "$copyright")" = \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  check "$p: copyright: one Files paragraph, Expat" bash -c \
    'grep -qx "Files: \*" "$1" && grep -qx "License: Expat" "$1" && [ "$(grep -c "^Files:" "$1")" = 1 ]' \
    _ "$copyright"
  check "$p: copyright: the holder of LICENSE" grep -qxF \
    "Copyright: $(sed -n 's/^Copyright (c) //p' "$license")" "$copyright"
  check "$p: copyright: the text of LICENSE" diff <(body "$copyright") \
    <(sed '1,/^Copyright (c)/d' "$license" | sed '/./,$!d')
done
for changelog in "${changelogs[@]}"; do
  check "${changelog#$root}: names this version" bash -c \
    'gzip -dc "$1" | head -1 | grep -qF "vellumix ($VELLUMIX_VERSION) "' _ "$changelog"
done

cli=$root/usr/bin/vellumix-cli
check "no build-tree RPATH in vellumix-cli" bash -c '! readelf -d "$1" | grep -qE "R(UN)?PATH"' _ "$cli"
check "vellumix-cli stripped" bash -c 'file -b "$1" | grep -q ", stripped"' _ "$cli"
# Nothing but the C and C++ runtimes and the dynamic loader.
needed=$(readelf -d "$cli" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
echo "vellumix-cli needs: $(echo $needed)"
check "vellumix-cli links no library but the C and C++ runtimes" bash -c \
  '! grep -vxE "(libc|libm|libstdc\+\+|libgcc_s)\.so\.[0-9]+|ld-linux[-a-z0-9_.]*\.so\.[0-9]+" <<<"$1"' _ "$needed"
sample=$work/sample.png
cp "$root/usr/share/icons/hicolor/48x48/apps/$id.png" "$sample" 2>/dev/null || head -c 777 /dev/urandom >"$sample"
{ printf 'data:image/png;base64,'; base64 -w0 "$sample"; echo; } >"$work/want"
check "installed vellumix-cli output equals base64 -w0" bash -c '"$1" "$2" | cmp -s - "$3"' _ "$cli" "$sample" "$work/want"
check "installed vellumix-cli --version" test "$("$cli" --version)" = "vellumix-cli $version"
check "manual page intact" bash -c 'gzip -dc "$1" | grep -q "^\.TH VELLUMIX-CLI 1 "' _ "$root/usr/share/man/man1/vellumix-cli.1.gz"

if [ "$gui" = 1 ]; then
  entry=$root/usr/share/applications/$id.desktop
  check "installed desktop entry valid" desktop-file-validate "$entry"
  check "Exec names the installed program, with one file" grep -qx 'Exec=vellumix %f' "$entry"
  check "installed vellumix --version without a display" \
    bash -c 'test "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version)" = "vellumix $VELLUMIX_VERSION"' _ "$root/usr/bin/vellumix"
  check "Icon names the installed icons" grep -qx "Icon=$id" "$entry"
  # AppStream's own check of the installed tree: metainfo, desktop entry and icons together.
  check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root" >"$work/validate-tree.log" 2>&1 ||
    cat "$work/validate-tree.log"
  check "no build-tree RPATH in vellumix" bash -c '! readelf -d "$1" | grep -qE "R(UN)?PATH"' _ "$root/usr/bin/vellumix"
  check "every library of vellumix found" bash -c '! ldd "$1" | grep -q "not found"' _ "$root/usr/bin/vellumix"

  # Start the installed program as the menu would (no arguments) on a private X server and
  # wait for its window.
  if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    if xvfb_start 1024x768x24; then
      "$root/usr/bin/vellumix" </dev/null >"$work/vellumix.log" 2>&1 &
      app=$!
      check "installed vellumix opens its window" \
        timeout 30 xdotool search --sync --onlyvisible --name '^Vellumix$' >/dev/null
      check "installed vellumix still running" kill -0 "$app"
      kill "$app" 2>/dev/null
      wait "$app" 2>/dev/null
      [ $fail -eq 0 ] || cat "$work/vellumix.log"
    else
      check "Xvfb started" false
    fi
    xvfb_stop
  else
    skip "no Xvfb/xdotool, window start not tried"
  fi
fi

# ---- removal: the window's package first (vellumix-cli stays while it is there, and works on
# without it), then the tool's; nothing is left behind.
if [ "$gui" = 1 ]; then
  check "vellumix-cli: not removed while vellumix needs it" \
    refused -r vellumix-cli >"$work/dpkg-remove-early.log" 2>&1
  check "vellumix: dpkg -r" dpkg_root --force-depends -r vellumix >"$work/dpkg-remove.log" 2>&1 ||
    cat "$work/dpkg-remove.log"
  check "vellumix: none of its files left" bash -c \
    'for f in $2; do [ ! -e "$1$f" ] || exit 1; done' _ "$root" "${expected[vellumix]}"
  check "vellumix-cli works on without vellumix" bash -c '"$1" "$2" | cmp -s - "$3"' _ "$cli" "$sample" "$work/want"
fi
check "vellumix-cli: dpkg -r" dpkg_root -r vellumix-cli >"$work/dpkg-remove-cli.log" 2>&1 ||
  cat "$work/dpkg-remove-cli.log"
check "nothing left under usr/" bash -c '[ -z "$(find "$1/usr" -mindepth 1 2>/dev/null)" ]' _ "$root"

finish
