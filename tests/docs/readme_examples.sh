#!/usr/bin/env bash
# The README's command-line examples, run as a newcomer runs them: in a clean copy of the
# repository (the files git has or would add, no build folder), `bash scripts/run.sh` first,
# then the README's own lines, taken from README.md itself so that the two cannot drift: the
# first block of "## Command line" from the copy, the second in a folder of sample files with the
# names the README gives. Each line must exit 0 and say nothing on standard error; where its
# comment shows the start of what it writes (data:…, url(…, <img…, .name {…), that text is in its
# output: standard output, or the file it writes with > or -o. --copy gets a private X server,
# and its clipboard then holds what the plain line prints.
# Usage: readme_examples.sh REPOSITORY
set -u
repo=$(cd "$1" && pwd)
source "$repo/tests/support/scratch.sh"
scratch work
source "$repo/tests/support/harness.sh"
source "$repo/tests/support/xvfb.sh"

clone=$work/vellumix
mkdir "$clone"
git -C "$repo" ls-files -z --cached --others --exclude-standard |
  tar -C "$repo" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$clone" -xf - ||
  fail_now "cannot copy the repository"
check "the copy has no build folder" test ! -e "$clone/build"

# The first command of the README, without a display: it builds build/run and prints the sample's
# URI instead of opening the window.
cd "$clone" || fail_now "no copy"
env -u DISPLAY -u WAYLAND_DISPLAY bash scripts/run.sh >"$work/run.out" 2>"$work/run.err"
rc=$?
if [ $rc -ne 0 ]; then
  sed 's/^/  run.sh: /' "$work/run.err"
  fail_now "bash scripts/run.sh exits $rc"
fi
{ printf 'data:image/png;base64,'; base64 -w0 resources/sample.png; echo; } >"$work/want"
check "run.sh prints the sample's URI" cmp -s "$work/run.out" "$work/want"

# The README's blocks, one line each: BLOCK, COMMAND, EXPECTED and FILE, apart by US (0x1f),
# which unlike a tab does not run together when a field is empty.
python3 - "$clone/README.md" >"$work/lines" <<'EOF'
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
section = re.search(r'^## Command line\n(.*?)(?=^## )', text, re.S | re.M)
blocks = re.findall(r'^```sh\n(.*?)^```', section.group(1), re.S | re.M) if section else []
for number, block in enumerate(blocks[:2]):
    for line in block.splitlines():
        parts = re.split(r'\s+#\s', line, maxsplit=1)
        command, comment = parts[0].strip(), parts[1] if len(parts) > 1 else ''

        if not command or command.startswith('#'):
            continue
        shown = re.search(r'(data:|url\(|<img|\.[\w-]+ \{).*?(?=…|$)', comment)
        written = re.search(r'(?:>|-o)\s+(\S+)', command)
        print('\x1f'.join([str(number), command, shown.group(0) if shown else '',
                         written.group(1) if written else '']))
EOF
check "README: the set-up block" grep -q $'^0\x1f' "$work/lines"
check "README: a dozen examples" test "$(grep -c $'^1\x1f' "$work/lines")" -ge 12

# A newcomer's home, and the files the examples name: a picture, a photo, an icon, two icons of
# different sizes, a picture without an extension and a stylesheet that names two of them.
export HOME=$work/home
mkdir -p "$HOME" "$work/try/icons"
cp resources/sample.png "$work/try/logo.png"
cp resources/sample.png "$work/try/download"
cp resources/icon/hicolor/16x16/apps/*.png "$work/try/icons/home.png"
cp resources/icon/hicolor/32x32/apps/*.png "$work/try/icons/search.png"
{ printf '\377\330\377\340\0\20JFIF\0'; head -c 20000 /dev/urandom; } >"$work/try/photo.jpg"
cat >"$work/try/icon.svg" <<'EOF'
<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>
  <!-- a circle -->
  <circle cx='8' cy='8' r='6' fill='#3a7'/>
</svg>
EOF
printf '.logo { background: url(logo.png); }\n.photo { background: url("photo.jpg"); }\n' \
  >"$work/try/site.css"
xvfb_start || fail_now "no X server for --copy"

while IFS=$'\x1f' read -r block command shown written; do
  if [ "$block" = 0 ]; then cd "$clone"; else cd "$work/try"; fi
  eval "$command" >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  check "exit 0: $command" test $rc -eq 0
  check "no message: $command" test ! -s "$work/err"
  [ -s "$work/err" ] && sed 's/^/  it said: /' "$work/err"
  if [ -n "$shown" ]; then
    if [ -n "$written" ]; then out=$written; else out=$work/out; fi
    check "writes what the README shows: $command" grep -qF -- "$shown" "$out"
  fi
done <"$work/lines"

# The examples' own promises beyond their exit status.
cd "$work/try"
check "installed: vellumix-cli from ~/.local" test "$(command -v vellumix-cli)" = "$HOME/.local/bin/vellumix-cli"
check "installed: the manual page" test -s "$HOME/.local/share/man/man1/vellumix-cli.1.gz"
check "the photo goes by its extension" grep -q '^data:image/jpeg;base64,' uris.txt
check "one line per file" test "$(wc -l <uris.txt)" -eq 2
check "the small file inlined" grep -qF 'url("data:image/png;base64,' site.inlined.css
check "the photo over 8K left as it is" grep -qF 'url("photo.jpg")' site.inlined.css
vellumix-cli logo.png >want
timeout 20 xclip -selection clipboard -o >pasted
check "the clipboard holds the URI" cmp -s pasted want

finish "README examples"
