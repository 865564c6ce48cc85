#!/usr/bin/env bash
# Lets the Wine prefix in $WINEPREFIX draw Chinese, Japanese and Korean: the dialog fonts Wine
# links to for such letters (MS UI Gothic, SimSun, PMingLiU, Gulim, as Windows has them) are
# mapped to WenQuanYi Micro Hei, from Debian's fonts-wqy-microhei, which holds all three scripts,
# and the fonts of one width Windows has for them to its Mono face.
# Run after the prefix is made (wineboot).
set -euo pipefail
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for face in 'MS UI Gothic' 'SimSun' 'PMingLiU' 'Gulim' 'Microsoft YaHei' 'Microsoft JhengHei' \
  'Yu Gothic UI' 'Malgun Gothic' 'Meiryo UI'; do
  wine reg add "$key" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei' /f >/dev/null 2>&1
done
# The fonts of one width that the settings window's verdict takes for these languages.
for face in 'MS Gothic' 'GulimChe' 'NSimSun' 'MingLiU'; do
  wine reg add "$key" /v "$face" /t REG_SZ /d 'WenQuanYi Micro Hei Mono' /f >/dev/null 2>&1
done
