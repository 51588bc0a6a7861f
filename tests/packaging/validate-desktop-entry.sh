#!/usr/bin/env bash
# desktop-file-validate exits 0 on warnings; a warning here is a fault too. Hints stay hints
# (the entry lists two main categories on purpose, to sit among both graphics and development tools).
# Usage: validate-desktop-entry.sh FILE.desktop
set -u
out=$(desktop-file-validate "$1" 2>&1)
rc=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ $rc -eq 0 ] && ! printf '%s\n' "$out" | grep -qE ': (error|warning): '
