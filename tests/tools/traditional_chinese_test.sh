#!/usr/bin/env bash
# Traditional Chinese holds no character that exists only in Simplified Chinese: OpenCC's table
# of simplified characters and their traditional forms (Debian's opencc package) names each
# simplified character; one that is not among its own traditional forms (发: 發 髮) is written
# only in the mainland, while one that is (只: 只 隻) is Taiwan's too.
#   traditional_chinese_test.sh PO [PO...]
set -euo pipefail
table=/usr/share/opencc/STCharacters.ocd2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
opencc_dict -i "$table" -o "$work/st.txt" -f ocd2 -t text
python3 - "$work/st.txt" "$@" <<'PY'
import re, sys
simplified_only = set()
for line in open(sys.argv[1], encoding='utf-8'):
    simplified, traditional = line.rstrip('\n').split('\t')
    if simplified not in traditional.split(' '):
        simplified_only.add(simplified)
assert len(simplified_only) > 1000, 'the table was not read'
failures = 0
for path in sys.argv[2:]:
    context = None
    for line in open(path, encoding='utf-8'):
        if line.startswith('msgctxt '):
            context = line[9:-2]
        elif line.startswith('msgstr ') or (line.startswith('"') and context):
            found = sorted({c for c in line if c in simplified_only})
            if found:
                print(f'{path}: {context} has {" ".join(found)}: {line.strip()}')
                failures += 1
sys.exit(1 if failures else 0)
PY
