#!/usr/bin/env python3
"""Turns the message catalogue (dwindler.pot, English) and its translations (one PO file a
language) into the C++ tables the players' tools are built with, so that they need no file
beside them.

    make_tables.py OUT.h POT LANG=PO...

Each message is one entry: its msgctxt is the message's id (also the machine code that the JSON
output gives), its msgid the English text, its msgstr the translation. A translation that is
missing or empty is left out of the table (the tools then say it in English); one whose
placeholders ({file}, {key}, ...) differ from the English text's stops the build."""
import re
import sys

ESCAPES = {'n': '\n', 't': '\t', '"': '"', '\\': '\\'}


def unquote(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text) and text[i + 1] in ESCAPES:
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def read_po(path):
    """The entries of a PO file as {id: (english, translation)}, in the file's order."""
    entries, current, field = {}, {}, None

    def finish():
        if 'msgctxt' in current:
            key = current['msgctxt']
            if key in entries:
                sys.exit(f'{path}: message {key} is there twice')
            entries[key] = (current.get('msgid', ''), current.get('msgstr', ''))
        current.clear()

    with open(path, encoding='utf-8') as po:
        for number, line in enumerate(po, 1):
            line = line.strip()
            if not line or line.startswith('#'):
                if not line and current:
                    finish()
                continue
            match = re.match(r'(msgctxt|msgid|msgstr)\s+"(.*)"$', line)
            if match:
                if match.group(1) == 'msgctxt' and 'msgstr' in current:
                    finish()
                field = match.group(1)
                current[field] = unquote(match.group(2))
            elif line.startswith('"') and line.endswith('"') and field:
                current[field] += unquote(line[1:-1])
            else:
                sys.exit(f'{path}:{number}: not understood: {line}')
    finish()
    return entries


def placeholders(text):
    return sorted(re.findall(r'\{([a-zA-Z]+)\}', text))


def literal(text):
    """A C++ string literal of the UTF-8 bytes; octal escapes never run into the next byte."""
    out = ['"']
    for byte in text.encode('utf-8'):
        char = chr(byte)
        if char in '"\\':
            out.append('\\' + char)
        elif char == '\n':
            out.append('\\n')
        elif 0x20 <= byte < 0x7F and char != '?':
            out.append(char)
        else:
            out.append('\\%03o' % byte)
    out.append('"')
    return ''.join(out)


def main():
    out_path, pot_path, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
    source = read_po(pot_path)
    ids = list(source)
    for key in ids:
        if not re.fullmatch(r'[a-z][a-z0-9]*(-[a-z0-9]+)*', key):
            sys.exit(f'{pot_path}: message id {key} is not of the form words-joined-by-dashes')
    columns = []
    for pair in languages:
        tag, po_path = pair.split('=', 1)
        entries = read_po(po_path)
        column = []
        for key in ids:
            english, translation = entries.get(key, ('', ''))
            if key in entries and english != source[key][0]:
                translation = ''  # written for an older English text: out of date
            if translation and placeholders(translation) != placeholders(source[key][0]):
                sys.exit(f'{po_path}: {key} has placeholders {placeholders(translation)}, '
                         f'the English text {placeholders(source[key][0])}')
            column.append(translation or None)
        unknown = set(entries) - set(source)
        if unknown:
            sys.exit(f'{po_path}: messages the catalogue does not have: {sorted(unknown)}')
        columns.append((tag, column))

    lines = ['// Made by companion/messages/make_tables.py from the catalogue; do not edit.',
             '#pragma once', '', '#include <cstdint>', '', 'namespace companion::msg {', '',
             'enum Id : std::uint16_t {']
    lines += [f'    {key.replace("-", "_")},' for key in ids]
    lines += ['};', '', f'inline constexpr std::size_t kCount = {len(ids)};', '',
              '// The ids as the JSON output gives them.',
              'inline constexpr const char* kCodes[kCount] = {']
    lines += [f'    "{key}",' for key in ids]
    lines += ['};', '', '// English, then the languages in the order of companion::Language;',
              '// nullptr where a translation is missing.',
              f'inline constexpr const char* kTexts[{1 + len(columns)}][kCount] = {{', '    {']
    lines += [f'        {literal(source[key][0])},' for key in ids]
    lines.append('    },')
    for tag, column in columns:
        lines.append(f'    {{  // {tag}')
        lines += [f'        {literal(text) if text else "nullptr"},' for text in column]
        lines.append('    },')
    lines += ['};', '', '}  // namespace companion::msg', '']
    with open(out_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines))


main()
