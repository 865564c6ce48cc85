/*
 * Splits a text file's bytes into lines that can be edited one by one, and joins them again so
 * that lines nobody touched keep their exact bytes. splitLines settles the encoding first, then
 * decode pairs each character with the bytes it came from, and each line carries both its UTF-8
 * text and those bytes. joinLines writes the kept bytes of an unedited line and encodes again only
 * text that was edited or added. The mark, encoding, newline style and odd last byte travel in the
 * TextLines between the two, so an unedited file comes back byte for byte.
 */
#include "companion/settings/settings_lines.h"

#include <array>

namespace companion {

namespace {

// Code page 1252's characters 0x80 to 0x9F; the five it leaves unassigned stand for themselves.
constexpr std::array<char32_t, 32> kAnsiHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table, since the other bytes equal their code points: 0x93 is entry
// 19, U+201C.
char32_t fromAnsi(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kAnsiHighHalf[byte - 0x80] : byte;
}

// The inverse of fromAnsi, one byte for each character: U+20AC is entry 0 and gives 0x80. A
// character the code page lacks becomes a question mark, so this direction can lose text.
std::string toAnsi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return std::string(1, static_cast<char>(c));
    for (std::size_t i = 0; i < kAnsiHighHalf.size(); ++i) {
        if (kAnsiHighHalf[i] == c) return std::string(1, static_cast<char>(0x80 + i));
    }
    return "?";
}

// One code point of UTF-8 at `at`, or -1 when the bytes there are not valid UTF-8.
long decodeUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return text[at++], lead;
    // Leads 0x80 to 0xC1 get length 0: they are continuation bytes or could only begin an overlong
    // form. Those from 0xF5 up fall into the 3-byte case here and are refused on the next line.
    const int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || (lead >= 0xF5) || at + length > text.size()) return -1;
    // The mask keeps the lead's payload bits. For E2 82 AC it leaves 2, and two steps of six bits
    // give 0x82 and then 0x20AC.
    long c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return -1;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (E0 80 80 would give 0, below 0x800), surrogates and values past the
    // Unicode range. `at` moves only on success, so a caller can still take the failed byte
    // another way.
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    at += length;
    return c;
}

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (decodeUtf8(text, at) < 0) return false;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::string& out, char32_t c) {
    const auto unit = [&](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (c < 0x10000) {
        unit(c);
    } else {
        // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00, written low byte first
        // as 3D D8 00 DE.
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The characters of the bytes after the mark, each with its bytes, in the file's encoding.
struct Decoded {
    std::u32string characters;
    // Runs parallel to `characters`, one entry for each. The views point into the decoded body,
    // which must outlive them.
    std::vector<std::string_view> bytesOf;
};

Decoded decode(std::string_view body, TextEncoding encoding) {
    Decoded out;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t begin = at;
        char32_t c = 0;
        if (encoding == TextEncoding::Utf16Le) {
            if (at + 1 >= body.size()) break;  // a last odd byte: no character
            const auto unitAt = [&](std::size_t i) {
                return static_cast<unsigned>(static_cast<unsigned char>(body[i])) |
                       (static_cast<unsigned>(static_cast<unsigned char>(body[i + 1])) << 8);
            };
            c = unitAt(at);
            at += 2;
            // A high surrogate joins the next unit only if that is a low one; otherwise it stays a
            // character of its own with its two bytes.
            if (c >= 0xD800 && c < 0xDC00 && at + 1 < body.size()) {
                const unsigned low = unitAt(at);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    at += 2;
                }
            }
        } else if (encoding == TextEncoding::Utf8) {
            // Needs a body that isUtf8 has accepted, as splitLines ensures: on a failure `at`
            // would stay put and the loop would never end.
            c = static_cast<char32_t>(decodeUtf8(body, at));
        } else {
            c = fromAnsi(static_cast<unsigned char>(body[at++]));
        }
        out.characters += c;
        out.bytesOf.push_back(body.substr(begin, at - begin));
    }
    return out;
}

}  // namespace

std::u32string codePointsOf(std::string_view utf8) {
    std::u32string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const long c = decodeUtf8(utf8, at);
        if (c < 0) {
            // A byte that starts no valid sequence is read as code page 1252, and decoding resumes
            // at the next byte, so a lone E9 becomes U+00E9.
            out += fromAnsi(static_cast<unsigned char>(utf8[at++]));
        } else {
            out += static_cast<char32_t>(c);
        }
    }
    return out;
}

std::string utf8Of(std::u32string_view codePoints) {
    std::string out;
    for (char32_t c : codePoints) appendUtf8(out, c);
    return out;
}

std::string encodeText(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return std::string(utf8);
    std::string out;
    for (char32_t c : codePointsOf(utf8)) {
        if (encoding == TextEncoding::Utf16Le) {
            appendUtf16(out, c);
        } else {
            out += toAnsi(c);
        }
    }
    return out;
}

TextLines splitLines(std::string_view bytes) {
    TextLines file;
    std::string_view body = bytes;
    if (body.size() >= 2 && body[0] == '\xFF' && body[1] == '\xFE') {
        file.encoding = TextEncoding::Utf16Le;
        file.start = std::string(body.substr(0, 2));
        body.remove_prefix(2);
        // An odd last byte is half a unit; it is set aside here and joinLines puts it back at the
        // very end.
        if (body.size() % 2 == 1) {
            file.trailing = std::string(body.substr(body.size() - 1));
            body.remove_suffix(1);
        }
    } else {
        if (body.substr(0, 3) == "\xEF\xBB\xBF") {
            file.start = std::string(body.substr(0, 3));
            body.remove_prefix(3);
        }
        // One invalid sequence makes the whole body Ansi, even after a UTF-8 mark, while plain
        // ASCII counts as UTF-8.
        file.encoding = isUtf8(body) ? TextEncoding::Utf8 : TextEncoding::Ansi;
    }
    const Decoded decoded = decode(body, file.encoding);
    TextLine line;
    std::u32string text;
    const auto finishLine = [&] {
        line.text = utf8Of(text);
        file.lines.push_back(std::move(line));
        line = TextLine{};
        text.clear();
    };
    const std::u32string& characters = decoded.characters;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        if (c == '\r' || c == '\n') {
            // The line end is kept in the file's own bytes, 0D 00 0A 00 for a UTF-16 CR LF,
            // whereas newLine holds plain characters that joinLines encodes. In a file with mixed
            // ends, the first one sets newLine.
            line.lineEnd = std::string(decoded.bytesOf[i]);
            const bool crLf = c == '\r' && i + 1 < characters.size() && characters[i + 1] == '\n';
            if (crLf) line.lineEnd += decoded.bytesOf[++i];
            if (file.newLine.empty())
                file.newLine = crLf ? "\r\n" : std::string(1, static_cast<char>(c));
            finishLine();
            continue;
        }
        text += c;
        line.bytes += decoded.bytesOf[i];
    }
    // Text after the last line end forms a final line without one, but a file ending in a line end
    // gets no extra empty line. An empty file still gets one line, so `lines` is never empty.
    if (!text.empty() || !line.bytes.empty() || file.lines.empty()) finishLine();
    if (file.newLine.empty()) file.newLine = "\r\n";
    return file;
}

std::string joinLines(const TextLines& file) {
    std::string out = file.start;
    const std::string newLine = encodeText(file.newLine, file.encoding);
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const TextLine& line = file.lines[i];
        // Lines added above or below are written even when the line itself is removed, so they can
        // take its place.
        for (const std::string& added : line.addedAbove) {
            out += encodeText(added, file.encoding) + newLine;
        }
        if (!line.removed) {
            out += line.edited ? encodeText(line.text, file.encoding) : line.bytes;
        }
        if (line.addedBelow.empty()) {
            if (!line.removed) out += line.lineEnd;
            continue;
        }
        // Lines added below: after the line's own line end (one it lacked, at the file's end),
        // each ending in one, the last only where the file's last line did.
        if (!line.removed) out += line.lineEnd.empty() ? newLine : line.lineEnd;
        for (std::size_t a = 0; a < line.addedBelow.size(); ++a) {
            out += encodeText(line.addedBelow[a], file.encoding);
            // With a last line "b" that has no end and "c" added below, the output is "b", a
            // newline, then "c" with no end, as the file had it.
            if (a + 1 < line.addedBelow.size() || !line.lineEnd.empty()) out += newLine;
        }
    }
    return out + file.trailing;
}

}  // namespace companion
