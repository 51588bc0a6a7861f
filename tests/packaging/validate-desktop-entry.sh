#!/usr/bin/env bash
# desktop-file-validate exits 0 on warnings and hints; either is a fault here too. A hint says,
# for one, that the entry names more than one main category, so that a menu lists it twice.
# Usage: validate-desktop-entry.sh FILE.desktop
set -u
out=$(desktop-file-validate "$1" 2>&1)
rc=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ $rc -eq 0 ] && ! printf '%s\n' "$out" | grep -qE ': (error|warning|hint): '
