// A settings file as lines of text, for the repairs: each line's text decoded for a person
// (UTF-8), and its bytes as written, so that a line no repair touches is written back byte for
// byte, and a repaired one in the file's own encoding (UTF-8, ANSI or UTF-16 LE).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

enum class TextEncoding { Utf8, Ansi, Utf16Le };

struct TextLine {
    std::string text;     // the line's characters, decoded, as UTF-8 (no line end)
    std::string bytes;    // the same as written in the file
    std::string lineEnd;  // its line end as written: "\r\n", "\n", "\r" or "" (the last line)
    std::vector<std::string> addedAbove;  // lines a repair puts just above it (UTF-8)
    std::vector<std::string> addedBelow;  // lines a repair puts just below it (UTF-8)
    bool edited = false;                  // `text` changed: written from `text`, not `bytes`
    bool removed = false;                 // the line and its line end go
};

struct TextLines {
    TextEncoding encoding = TextEncoding::Utf8;
    std::string start;  // the bytes before the first line: a UTF-16 or UTF-8 byte-order mark
    std::vector<TextLine> lines;
    std::string newLine;   // the file's own line end, for added lines: its first, else "\r\n"
    std::string trailing;  // a last odd byte of a UTF-16 file, part of no character
};

// The lines of a file, as an editor counts them: CR LF, LF and a lone CR each end one. A
// byte-order mark (UTF-16 LE's or UTF-8's) goes to `start`. A file that is not valid UTF-8 is
// read as ANSI (code page 1252), as Windows' Notepad saves it.
TextLines splitLines(std::string_view bytes);

// The file's bytes again: each line as written unless edited, removed or added to.
std::string joinLines(const TextLines& file);

// UTF-8 text in the file's encoding.
std::string encodeText(std::string_view utf8, TextEncoding encoding);

// The code points of UTF-8 text, and back.
std::u32string codePointsOf(std::string_view utf8);
std::string utf8Of(std::u32string_view codePoints);

}  // namespace companion
