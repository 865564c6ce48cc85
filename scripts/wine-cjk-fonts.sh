#!/usr/bin/env bash
# Lets the Wine prefix in $WINEPREFIX draw Chinese, Japanese and Korean: the dialog fonts Wine
# links to for such letters (MS UI Gothic, SimSun, PMingLiU, Gulim, as Windows has them) are
# mapped to WenQuanYi Micro Hei, from Debian's fonts-wqy-microhei, which holds all three scripts,
# and the fonts of one width Windows has for them to its Mono face. One import, one Wine
# process: each extra start is one more chance for a loaded machine to fail it.
# Run after the prefix is made (wineboot).
set -euo pipefail
file=$(mktemp "${TMPDIR:-/tmp}/dwindler-cjk.XXXXXX.reg")
trap 'rm -f "$file"' EXIT
{
  printf 'REGEDIT4\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
  for face in 'MS UI Gothic' 'SimSun' 'PMingLiU' 'Gulim' 'Microsoft YaHei' 'Microsoft JhengHei' \
    'Yu Gothic UI' 'Malgun Gothic' 'Meiryo UI'; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
  done
  # The fonts of one width that the settings window's verdict takes for these languages.
  for face in 'MS Gothic' 'GulimChe' 'NSimSun' 'MingLiU'; do
    printf '"%s"="WenQuanYi Micro Hei Mono"\r\n' "$face"
  done
} >"$file"
wine regedit /S "Z:$(readlink -f "$file" | tr / '\\')" >/dev/null 2>&1
