#!/usr/bin/env bash
# Builds the Debian package from the finished build with cpack, then checks it as a user's dpkg
# would see it: the control fields and dependencies, the exact file list, an install into a
# scratch root, the installed command-line tool on a real file, the installed window program
# opening its window, and a clean removal.
# Usage: check-deb.sh CPACK BUILD_DIR WORK_DIR APP_ID GUI(0|1) EXPECTED_EXTRA_FILE...
#   EXPECTED_EXTRA_FILE: further paths (as /usr/...) the package must hold, e.g. a font config.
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
deb=$work/out/vellumix_${version}_${arch}.deb
check "package file name vellumix_${version}_${arch}.deb" test -f "$deb"
[ -f "$deb" ] || finish

# ---- control fields
field() { dpkg-deb -f "$deb" "$1"; }
check "Package" test "$(field Package)" = vellumix
check "Version" test "$(field Version)" = "$version"
check "Architecture" test "$(field Architecture)" = "$arch"
check "Section" test "$(field Section)" = graphics
check "Maintainer" bash -c '[[ $1 =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]]' _ "$(field Maintainer)"
check "Description" test -n "$(field Description)"

depends=$(field Depends)
echo "Depends: $depends"
# Names only, one per line, alternatives split.
dep_names=$(echo "$depends" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/ //g' | grep -v '^$')
has_dep() { echo "$dep_names" | grep -qx "$1"; }
check "no -dev package in Depends" bash -c '! echo "$1" | grep -q -- "-dev$"' _ "$dep_names"
check "Depends libc6" has_dep libc6
check "Depends libstdc++6" has_dep libstdc++6
if [ "$gui" = 1 ]; then
  for p in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-wqy-microhei fonts-liberation; do
    check "Depends $p" has_dep "$p"
  done
  check "Recommends qt6-wayland" test "$(field Recommends)" = qt6-wayland
fi
# Every dependency is met by this machine (it has what setup.sh installs), version bounds included,
# so none names a package or version Debian does not have.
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
IFS=',' read -ra dep_list <<<"$depends"
for d in "${dep_list[@]}"; do
  check "dependency met here: $d" satisfied "$d"
done

# ---- contents: exactly these files, owned by root, with the usual modes
expected=(/usr/bin/vellumix-cli /usr/share/man/man1/vellumix-cli.1.gz
  /usr/share/doc/vellumix/copyright /usr/share/doc/vellumix/changelog.gz)
if [ "$gui" = 1 ]; then
  expected+=(/usr/bin/vellumix /usr/share/man/man1/vellumix.1.gz
    /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml)
  for n in 16 22 24 32 48 64 128 256; do
    expected+=(/usr/share/icons/hicolor/${n}x${n}/apps/$id.png)
  done
  expected+=(/usr/share/lintian/overrides/vellumix)
fi
expected+=("${extra_files[@]}")
dpkg-deb -c "$deb" >"$work/contents"
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/contents" | sort >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
if ! check "file list" cmp -s "$work/files" "$work/expected"; then
  diff "$work/expected" "$work/files"
fi
check "all owned by root/root" bash -c '! awk "\$2 != \"root/root\"" "$1" | grep -q .' _ "$work/contents"
check "programs 0755" bash -c '! awk "\$1 ~ /^-/ && \$6 ~ /^\.\/usr\/bin\// && \$1 != \"-rwxr-xr-x\"" "$1" | grep -q .' _ "$work/contents"
check "data 0644" bash -c '! awk "\$1 ~ /^-/ && \$6 !~ /^\.\/usr\/bin\// && \$1 != \"-rw-r--r--\"" "$1" | grep -q .' _ "$work/contents"

# ---- lintian, as Debian checks its own packages: no tag at all, pedantic and informational ones
# included (the hardening and stripping tags are informational), and no override beyond the
# fortify false positive the package ships for its two programs.
if command -v lintian >/dev/null; then
  # (lintian keeps its scratch files in TMPDIR: in the test's folder, not in /tmp.)
  mkdir -p "$work/lintian-tmp"
  TMPDIR=$work/lintian-tmp lintian --no-cfg --display-info --pedantic --show-overrides "$deb" >"$work/lintian.log" 2>"$work/lintian.err"
  check "lintian ran" test $? -le 1
  check "lintian: no tag" bash -c '! grep -qE "^[EWIPX]: " "$1"' _ "$work/lintian.log"
  overrides=$(sed -n 's/^O: //p' "$work/lintian.log" | sort)
  want_overrides="vellumix: hardening-no-fortify-functions [usr/bin/vellumix-cli]"
  [ "$gui" = 1 ] && want_overrides=$(printf '%s\n%s\n' "$want_overrides" \
    "vellumix: hardening-no-fortify-functions [usr/bin/vellumix]" | sort)
  check "lintian: overrides only the fortify false positive" test "$overrides" = "$want_overrides"
  grep -E "^[EWIPXO]: " "$work/lintian.log"
else
  check "lintian installed (bash scripts/setup.sh --all)" false
fi

# ---- install into a scratch root with its own dpkg database. The root has none of the
# libraries, so dependencies are forced; the binaries then run on this machine's libraries.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-depends --force-not-root --log=/dev/null "$@"; }
check "dpkg -i into the scratch root" dpkg_root -i "$deb" >"$work/dpkg-install.log" 2>&1 ||
  cat "$work/dpkg-install.log"
check "dpkg reports it installed" bash -c \
  '[ "$(dpkg-query --admindir="$1/var/lib/dpkg" -W -f="\${Status} \${Version}" vellumix)" = "install ok installed $VELLUMIX_VERSION" ]' \
  _ "$root"
for f in "${expected[@]}"; do
  check "installed $f" test -f "$root$f"
done

# The copyright file in Debian's machine-readable form, saying what LICENSE says: its licence
# paragraph, un-indented, is LICENSE after its copyright line, and its Copyright field that line.
copyright=$root/usr/share/doc/vellumix/copyright
license=$(dirname "$0")/../../LICENSE
check "copyright: machine-readable format" test "$(head -1 "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "copyright: one Files paragraph, Expat" bash -c \
  'grep -qx "Files: \*" "$1" && grep -qx "License: Expat" "$1" && [ "$(grep -c "^Files:" "$1")" = 1 ]' \
  _ "$copyright"
check "copyright: the holder of LICENSE" grep -qxF \
  "Copyright: $(sed -n 's/^Copyright (c) //p' "$license")" "$copyright"
# (The body: the lines after the last "License: Expat", " ." an empty line, one space off each.)
body() { awk '/^License: Expat$/ { n = 0; next } { b[++n] = $0 } END { for (i = 1; i <= n; i++) { s = b[i]; sub(/^ /, "", s); if (s == ".") s = ""; print s } }' "$1"; }
check "copyright: the text of LICENSE" diff <(body "$copyright") \
  <(sed '1,/^Copyright (c)/d' "$license" | sed '/./,$!d')

cli=$root/usr/bin/vellumix-cli
check "no build-tree RPATH in vellumix-cli" bash -c '! readelf -d "$1" | grep -qE "R(UN)?PATH"' _ "$cli"
check "vellumix-cli stripped" bash -c 'file -b "$1" | grep -q ", stripped"' _ "$cli"
sample=$root/usr/share/icons/hicolor/48x48/apps/$id.png
[ -f "$sample" ] || { head -c 777 /dev/urandom >"$work/sample.png"; sample=$work/sample.png; }
{ printf 'data:image/png;base64,'; base64 -w0 "$sample"; echo; } >"$work/want"
check "installed vellumix-cli output equals base64 -w0" bash -c '"$1" "$2" | cmp -s - "$3"' _ "$cli" "$sample" "$work/want"
check "installed vellumix-cli --version" test "$("$cli" --version)" = "vellumix-cli $version"
check "manual page intact" bash -c 'gzip -dc "$1" | grep -q "^\.TH VELLUMIX-CLI 1 "' _ "$root/usr/share/man/man1/vellumix-cli.1.gz"
check "changelog names this version" bash -c 'gzip -dc "$1" | head -1 | grep -qF "vellumix ($VELLUMIX_VERSION) "' _ "$root/usr/share/doc/vellumix/changelog.gz"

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

# ---- removal leaves nothing of the package behind
check "dpkg -r" dpkg_root -r vellumix >"$work/dpkg-remove.log" 2>&1 || cat "$work/dpkg-remove.log"
check "nothing left under usr/" bash -c '[ -z "$(find "$1/usr" -mindepth 1 2>/dev/null)" ]' _ "$root"

finish
