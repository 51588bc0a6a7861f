#!/usr/bin/env bash
# scripts/run.sh as a user calls it from a folder of their own: FILE is found from that folder,
# not from the repository, and standard output holds the data URI alone, whatever set-up and
# build print. The build is this test's own build folder (VELLUMIX_BUILD_DIR), already complete,
# so the build step has nothing to do and says nothing; set-up does nothing on a machine that has
# its packages.
# Usage: run_sh_test.sh REPOSITORY BUILD_DIR
set -u
repo=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "$0")/../support/harness.sh"
uri() { printf 'data:image/%s;base64,' "$1"; base64 -w0 "$2"; echo; }

cd "$tmp"
mkdir -p "pictures/of mine"
head -c 2000 /dev/urandom >logo.png
head -c 301 /dev/urandom >"pictures/of mine/a b.GIF"
head -c 3 /dev/urandom >"pictures/x.jpeg"

# No window: without a file run.sh converts the bundled sample instead.
# Under a Chinese interface language, so that the messages are the window's own.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 LANGUAGE=zh_CN \
    VELLUMIX_BUILD_DIR="${build_dir:-$build}" bash "$repo/scripts/run.sh" "$@"
}

# The case's name, the argument (none for the sample), the type and the file the URI is of.
while IFS='|' read -r name arg type file; do
  if [ -n "$arg" ]; then run "$arg" >out 2>err; else run >out 2>err; fi
  rc=$?
  uri "$type" "$file" >want
  check "$name: exit 0" test $rc -eq 0
  check "$name: stdout is the URI alone" cmp -s out want
  # Nothing to install and nothing to build: nothing to say.
  check "$name: quiet when up to date" test ! -s err
done <<EOT
file in the caller's folder|logo.png|png|logo.png
relative path with spaces|pictures/of mine/a b.GIF|gif|pictures/of mine/a b.GIF
relative path with a dot|./pictures/../pictures/x.jpeg|jpeg|pictures/x.jpeg
absolute path|$tmp/logo.png|png|$tmp/logo.png
no file: the sample||png|$repo/resources/sample.png
EOT

# A name that exists in the repository but not in the caller's folder is not found.
run resources/sample.png >out 2>err
rc=$?
check "repository-relative name refused" test $rc -ne 0
check "refused: nothing on stdout" test ! -s out
check "refused: the message names the file" grep -qF "resources/sample.png: 请选择图像文件" err

# VELLUMIX_BUILD_DIR is taken from the caller's folder too; one that is no build folder is named
# in a message, before anything is built, and nothing goes to standard output.
ln -s "$build" "my build"
build_dir="my build" run logo.png >out 2>err
rc=$?
uri png logo.png >want
check "relative VELLUMIX_BUILD_DIR: exit 0" test $rc -eq 0
check "relative VELLUMIX_BUILD_DIR: the URI" cmp -s out want
check "relative VELLUMIX_BUILD_DIR: quiet" test ! -s err
mkdir empty
for dir in empty no-such-folder; do
  build_dir=$dir run logo.png >out 2>err
  rc=$?
  check "VELLUMIX_BUILD_DIR=$dir: exit 1" test $rc -eq 1
  check "VELLUMIX_BUILD_DIR=$dir: nothing on stdout" test ! -s out
  check "VELLUMIX_BUILD_DIR=$dir: says what is wrong" \
    grep -qF "VELLUMIX_BUILD_DIR is $dir, but $tmp/$dir is not a configured build folder" err
  check "VELLUMIX_BUILD_DIR=$dir: no log left there" test ! -e "$dir/build.log"
done

finish "run.sh"
