#!/usr/bin/env bash
# Prepares a Wine prefix for Vellumix.exe as its tests run it: the fonts the window asks for
# (微软雅黑, Courier New, and the caption and message-box fonts) mapped onto fonts Debian ships
# (fonts-wqy-microhei, fonts-liberation, fonts-wine; `bash scripts/setup.sh --all` installs them),
# so that every Chinese caption reads and the result box is drawn in a fixed-width font.
#   prepare-wine-prefix.sh [--unmanaged] [PREFIX]
# PREFIX defaults to WINEPREFIX, else ~/.wine; a missing prefix is made first (without the Mono
# and Gecko prompts). --unmanaged leaves Wine's windows to Wine rather than to a window manager,
# for an X server that has none (the tests' Xvfb); a desktop does not want it.
set -euo pipefail

unmanaged=0
if [ "${1:-}" = --unmanaged ]; then
  unmanaged=1
  shift
fi
prefix=${1:-${WINEPREFIX:-$HOME/.wine}}
mkdir -p "$prefix"
export WINEPREFIX
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

[ -f "$WINEPREFIX/system.reg" ] || env -u DISPLAY wineboot -i >/dev/null 2>&1
# Title bars, message boxes and dialogs ask for MS Shell Dlg, which Wine takes to its own Tahoma,
# a font without Chinese. Tahoma takes its missing glyphs from the fonts it is linked to, SimSun
# among them, mapped here; but bold Tahoma, the caption font, has no link, so 提示 in a message
# box's title would come out as boxes: it gets a link of its own to WenQuanYi Micro Hei.
# regedit takes a UTF-16 file, which keeps the Chinese face names intact.
reg="$WINEPREFIX/vellumix-fonts.reg"
cjk="WenQuanYi Micro Hei"
# The font link as a REG_MULTI_SZ: file and face, UTF-16, two terminators.
link=$(printf 'wqy-microhei.ttc,%s\0\0' "$cjk" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v |
  tr -s ' \n' ',' | sed 's/^,//; s/,$//')
lines=('Windows Registry Editor Version 5.00' ''
  '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  "\"Microsoft YaHei\"=\"$cjk\"" "\"微软雅黑\"=\"$cjk\""
  "\"SimSun\"=\"$cjk\"" "\"宋体\"=\"$cjk\""
  '"Courier New"="Liberation Mono"' ''
  '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
  "\"Tahoma Bold\"=hex(7):$link" '')
if [ "$unmanaged" = 1 ]; then
  # With no window manager, Wine would wait 2 s at every unmap for one that never answers.
  lines+=('[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Managed"="N"' '')
fi
{
  printf '\xff\xfe'
  printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t UTF-16LE
} >"$reg"
env -u DISPLAY wine regedit "$reg" >/dev/null 2>&1
wineserver -w
# Wine's own fonts (fonts-wine), where its window frames look for Marlett's glyphs.
cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
