#!/usr/bin/env bash
# dwindler-check in each of the game's languages, as a player with that language runs it: the
# whole report on the example file with two mistakes in it (a comment after Enabled=TRUE, a
# decimal comma), the help and a refusal, each compared with the file in languages/ that a
# reviewer reads. Then how the language is chosen: --lang, DWINDLER_LANG, the locale; JSON in
# English whatever the language.
#   check_languages_test.sh CHECKER EXAMPLE_INI GOLDEN_FOLDER [--write]
# --write makes the golden files anew from the checker, for a reviewer to read in the diff.
set -euo pipefail
check=$(readlink -f "$1") example=$(readlink -f "$2") golden=$(readlink -f "$3") write=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The console the goldens were written for: 80 columns (the report wraps at 79).
export COLUMNS=79
unset DWINDLER_LANG LANGUAGE LC_ALL LC_MESSAGES LANG
sed -e 's/^Enabled=TRUE$/Enabled=TRUE ; on/' -e 's/^PedScaleMale=0.8$/PedScaleMale=0,8/' \
  "$example" >Dwindler.ini
grep -qx 'PedScaleMale=0,8' Dwindler.ini && grep -qx 'Enabled=TRUE ; on' Dwindler.ini

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Compares what a run printed with its golden file, or writes the golden file.
compare() {
  local name=$1 got=$2
  if [ "$write" = --write ]; then
    cp "$got" "$golden/$name"
  elif ! diff -u "$golden/$name" "$got"; then
    fail "$name differs from what the checker prints"
  fi
}

tags=(en fr it de es-ES es-419 pt-BR pl ru ja ko zh-Hans zh-Hant)
for tag in "${tags[@]}"; do
  status=0
  "$check" --lang "$tag" >report.txt 2>stderr.txt || status=$?
  [ "$status" = 0 ] || fail "$tag: the report exits with $status"
  [ ! -s stderr.txt ] || fail "$tag: the report says on standard error: $(cat stderr.txt)"
  compare "report.$tag.txt" report.txt

  "$check" --lang "$tag" --help >help.txt 2>&1 || fail "$tag: --help fails"
  compare "help.$tag.txt" help.txt

  status=0
  "$check" --lang "$tag" --set PedScaleMale=0,8 >out.txt 2>refusal.txt || status=$?
  [ "$status" = 2 ] || fail "$tag: a refused --set exits with $status"
  [ ! -s out.txt ] || fail "$tag: a refused --set prints a report"
  compare "refusal.$tag.txt" refusal.txt
  grep -qx 'PedScaleMale=0,8' Dwindler.ini || fail "$tag: a refused --set changed the file"
done
[ "$write" = --write ] && exit 0

# Each golden is in its own language: no two alike.
[ "$(cat "$golden"/report.*.txt | md5sum)" != "$(cat "$golden/report.en.txt" | md5sum)" ] &&
  [ "$(md5sum "$golden"/report.*.txt | cut -d' ' -f1 | sort -u | wc -l)" = "${#tags[@]}" ] ||
  fail "two languages give the same report"

# Where the language comes from: the option before the variable before the locale; the locale
# in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG; a language the game lacks falls to English.
chosen() {
  local expected=$1
  shift
  env "$@" "$check" >got.txt 2>&1 || true
  cmp -s got.txt "$golden/report.$expected.txt" || fail "$* does not give the $expected report"
}
chosen de LANG=de_DE.UTF-8
chosen ru LANG=de_DE.UTF-8 LC_ALL=ru_RU.UTF-8
chosen ja LC_MESSAGES=ja_JP.UTF-8 LANG=de_DE.UTF-8
chosen fr LANGUAGE=nl:fr LC_ALL=de_DE.UTF-8
chosen es-419 LANG=es_MX.UTF-8
chosen pt-BR LANG=pt_PT.UTF-8
chosen zh-Hant LANG=zh_HK.UTF-8
chosen zh-Hans LANG=zh_SG.UTF-8
chosen en LANG=nl_NL.UTF-8
chosen en LANG=C
chosen ko DWINDLER_LANG=ko LANG=de_DE.UTF-8
chosen it DWINDLER_LANG=xx LANG=it_IT.UTF-8
env DWINDLER_LANG=ko "$check" --lang pl >got.txt 2>&1 || true
cmp -s got.txt "$golden/report.pl.txt" || fail "--lang does not win over DWINDLER_LANG"

# The JSON is the same in every language: keys, codes and sentences in English.
"$check" --json >en.json || true
for tag in de ru zh-Hans; do
  "$check" --lang "$tag" --json >other.json || true
  cmp -s en.json other.json || fail "--json in $tag differs from English"
  LANG=ru_RU.UTF-8 "$check" --json >other.json || true
  cmp -s en.json other.json || fail "--json under a Russian locale differs from English"
done

# A --lang that names no language of ours: refused, saying which it takes, and nothing else.
status=0
COLUMNS=1000 "$check" --lang xx >out.txt 2>err.txt || status=$?
[ "$status" = 2 ] || fail "--lang xx exits with $status"
expected="dwindler-check: --lang takes one of en, fr, it, de, es-ES, es-419, pt-BR, pl, ru, ja, ko, zh-Hans, zh-Hant"
[ "$(head -1 err.txt)" = "$expected" ] && [ "$(sed -n 2p err.txt)" = "usage: dwindler-check [--lang TAG] [--json] [--watch] [--set KEY=VALUE ...] [--fix [--yes]] [FILE]" ] &&
  [ "$(wc -l <err.txt)" = 4 ] && [ ! -s out.txt ] || fail "--lang xx says: $(cat err.txt out.txt)"
status=0
COLUMNS=1000 "$check" --lang >out.txt 2>err.txt || status=$?
[ "$status" = 2 ] && [ "$(head -1 err.txt)" = "$expected" ] || fail "--lang alone: $status $(cat err.txt)"

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every language's report, help and refusal as written in languages/"
