#!/usr/bin/env bash
# The shipped dwindler-check.exe in other languages, under Wine:
#  - through a pipe it prints the same UTF-8 report as the native checker (the files in
#    tests/tools/languages/), with the running game's section that only Windows has;
#  - on a console (a terminal under Wine) it writes UTF-16, so that Chinese shows as Chinese
#    whatever the console's code page;
#  - with no --lang and no DWINDLER_LANG it speaks the language Windows shows (Wine takes it from
#    the locale it runs in).
#   check_languages.sh DWINDLER_CHECK_EXE EXAMPLE_INI GOLDEN_FOLDER
set -euo pipefail
checker=$(readlink -f "$1") example=$(readlink -f "$2") golden=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DWINDLER_LANG
export COLUMNS=79
sed -e 's/^Enabled=TRUE$/Enabled=TRUE ; on/' -e 's/^PedScaleMale=0.8$/PedScaleMale=0,8/' \
  "$example" >Dwindler.ini

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Through a pipe: the native report, then the running game, which only Windows looks at.
for tag in de ru zh-Hans ja; do
  "$wine_run" "$checker" --lang "$tag" </dev/null 2>&1 | tr -d '\r' >piped.txt || true
  head -n "$(wc -l <"$golden/report.$tag.txt")" piped.txt >report.txt
  diff -u "$golden/report.$tag.txt" report.txt || fail "$tag through a pipe differs from the native report"
  echo "$tag, through a pipe:"
  cat piped.txt
done

# On a console: the characters arrive whole, whatever the code page (Wine's terminal shows them
# in the locale's UTF-8).
LC_ALL=C.UTF-8 bash "$here/run_with_console.sh" "$checker" --lang zh-Hans >console.txt 2>&1 || true
echo "zh-Hans, on a console:"
cat console.txt
for line in '诊断：' '插件使用文件中的值。' '  Enabled          关            读到 "TRUE ; on"'; do
  grep -qF -- "$line" console.txt || fail "the console does not show: $line"
done
# The same through chcp 437, the code page of an English console that has no Chinese letters.
LC_ALL=C.UTF-8 bash "$here/run_with_console.sh" cmd /c "chcp 437 >nul & $(printf 'Z:%s' "$checker" | tr / '\\') --lang ru" \
  >console-437.txt 2>&1 || true
grep -qF 'Плагин берёт значения из файла.' console-437.txt ||
  fail "a console on code page 437 does not show Russian: $(head -5 console-437.txt)"

# Nothing names a language: the one Windows shows, which Wine takes from the locale.
for pair in de_DE.UTF-8:de ru_RU.UTF-8:ru ja_JP.UTF-8:ja pt_PT.UTF-8:pt-BR; do
  locale=${pair%%:*} tag=${pair#*:}
  LC_ALL=$locale LANG=$locale "$wine_run" "$checker" </dev/null 2>&1 | tr -d '\r' >system.txt || true
  first=$(head -1 "$golden/report.$tag.txt")
  [ "$(head -1 system.txt)" = "$first" ] ||
    fail "under the $locale locale the checker does not speak $tag: $(head -1 system.txt)"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "the shipped checker speaks each language through a pipe, on a console and by the system's choice"
