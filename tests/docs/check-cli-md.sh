#!/usr/bin/env bash
# docs/cli.md is the manual page as Markdown, made from it by scripts/man-to-markdown.py: made
# again here, it must be the same text, so the page and the web's copy never disagree.
# Usage: check-cli-md.sh REPOSITORY
set -u
repo=$1
made=$(mktemp)
trap 'rm -f "$made"' EXIT
python3 "$repo/scripts/man-to-markdown.py" "$repo/cli/vellumix-cli.1.in" >"$made" || exit 1
if ! diff -u "$repo/docs/cli.md" "$made"; then
  echo "FAIL: docs/cli.md is not the manual page's text; make it again with"
  echo "  python3 scripts/man-to-markdown.py cli/vellumix-cli.1.in > docs/cli.md"
  exit 1
fi
echo "docs/cli.md: the manual page's text"
