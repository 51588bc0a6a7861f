#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's strict check, and agrees with the rest of the
# project: it launches the desktop entry that is shipped, its screenshot is a picture the
# repository holds, and its newest release is the version the program prints.
# Usage: check-metainfo.sh SOURCE_DIR METADATA_DIR APP_ID VELLUMIX_CLI
#   METADATA_DIR: the build's configured desktop entry and metainfo
set -u
src=$1 dir=$2 id=$3 cli=$4
meta=$dir/$id.metainfo.xml
fail=0
fail() { echo "FAIL: $*"; fail=1; }

appstreamcli validate --no-net --strict "$meta" || fail "appstreamcli validate"

grep -qF "<id>$id</id>" "$meta" || fail "component id is not $id"
launch=$(sed -nE 's|.*<launchable type="desktop-id">([^<]+)</launchable>.*|\1|p' "$meta")
[ "$launch" = "$id.desktop" ] || fail "launchable '$launch' is not $id.desktop"
[ -f "$dir/$launch" ] || fail "launchable $launch is not beside the metainfo"

# Screenshots point into the project's repository; each must name a file that is committed there.
shots=$(sed -nE 's|.*<image[^>]*>https://raw\.githubusercontent\.com/[^/]+/[^/]+/[^/]+/([^<]+)</image>.*|\1|p' "$meta")
[ -n "$shots" ] || fail "no screenshot image in the project's repository"
for s in $shots; do
  [ -f "$src/$s" ] || fail "screenshot $s is not in the repository"
done

newest=$(sed -nE 's|.*<release version="([^"]+)".*|\1|p' "$meta" | head -1)
printed=$("$cli" --version | awk '{ print $NF }')
[ "$newest" = "$printed" ] || fail "newest release $newest, but the program prints $printed"

exit $fail
