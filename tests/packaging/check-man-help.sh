#!/usr/bin/env bash
# The manual page and `vellumix-cli --help` name the same options, and the page's header carries
# the version the program prints, so neither can gain or lose an option or a release alone.
# (That every option the parser takes is in both is cli.options' to check, from its table.)
# Usage: check-man-help.sh PROGRAM MAN_PAGE
set -u
cli=$1
page=$2
fail=0

# Every option --help names, wherever it stands in a line ("  -h, --help  display ...",
# "Shape:  --css  url(...)   --class[=NAME]  ...") and "--" alone: a dash or two and a name, not
# within a word (vellumix-cli) and not a lone "-" (standard input).
option='(?<![[:alnum:]_-])(--?[[:alnum:]][[:alnum:]-]*|--)(?![[:alnum:]-])'
help_opts=$("$cli" --help | LC_ALL=C grep -oP "$option" | sort -u)
# In the page, each option is the line after a .TP in the OPTIONS section:
# ".BR \-h ", " \-\-help" -> "-h" "--help".
man_opts=$(awk '
  /^\.SH / { in_opts = ($2 == "OPTIONS") ; next }
  in_opts && /^\.TP/ { getline; gsub(/\\-/, "-"); gsub(/"/, " "); gsub(/,/, " ");
    for (i = 2; i <= NF; i++) if ($i ~ /^-/) print $i }
' "$page" | sort -u)

if [ -z "$help_opts" ] || [ -z "$man_opts" ]; then
  echo "FAIL: no options found (help: '$help_opts', page: '$man_opts')"
  exit 1
fi
only_help=$(comm -23 <(echo "$help_opts") <(echo "$man_opts"))
only_man=$(comm -13 <(echo "$help_opts") <(echo "$man_opts"))
if [ -n "$only_help" ]; then echo "FAIL: in --help but not in the manual page:" $only_help; fail=1; fi
if [ -n "$only_man" ]; then echo "FAIL: in the manual page but not in --help:" $only_man; fail=1; fi

# Every option the page documents is one the program accepts (exit 0 for -h/-V, and "--" alone
# is a usage error only because no FILE follows, not an unknown option).
for opt in $man_opts; do
  if "$cli" "$opt" 2>&1 >/dev/null | grep -q 'unknown option'; then
    echo "FAIL: the program refuses $opt"
    fail=1
  fi
done

version=$("$cli" --version | awk '{ print $NF }')
title=$(basename "$page" .1 | tr '[:lower:]' '[:upper:]')
if ! grep -qE "^\.TH $title 1 .*\"Vellumix $version\"" "$page"; then
  echo "FAIL: the page's .TH line does not name $title and Vellumix $version"
  fail=1
fi

[ $fail -eq 0 ] && echo "options: $(echo $help_opts)"
exit $fail
