#include "companion/words/text_width.h"

#include <algorithm>
#include <vector>

namespace companion {

namespace {

struct Character {
    std::size_t start;
    std::size_t length;
    char32_t code;
};

// The character at `at`; a byte that begins none stands for itself.
Character characterAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 1;
    if (length == 1 || at + length > text.size()) return {at, 1, lead};
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return {at, 1, lead};
        code = (code << 6) | (byte(at + k) & 0x3Fu);
    }
    return {at, length, code};
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Chinese and Japanese break between any two of their characters; Korean, like the languages
// written in Latin or Cyrillic letters, breaks at spaces.
bool breaksAround(char32_t c) {
    const bool hangul = (c >= 0x1100 && c <= 0x115F) || (c >= 0xAC00 && c <= 0xD7A3);
    return isWide(c) && !hangul;
}

// Punctuation that never begins a line, and that which never ends one.
bool closes(char32_t c) {
    // With the small kana and the long-vowel mark, which never begin a Japanese line either.
    constexpr std::u32string_view kClosing =
        U"。、，．：；！？）」』】〕〉》ー・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ%),.:;!?";
    return kClosing.find(c) != std::u32string_view::npos;
}
bool opens(char32_t c) {
    constexpr std::u32string_view kOpening = U"（「『【〔〈《(\"";
    return kOpening.find(c) != std::u32string_view::npos;
}

// A piece of a line that is never broken, and the spaces before it.
struct Piece {
    std::string_view text;
    std::size_t width;
    std::size_t spaces;
};

// Whether a double quote at `at` opens a quoted text: one that a later quote on the line closes.
bool opensQuote(std::string_view line, std::size_t at) {
    return line[at] == '"' && line.find('"', at + 1) != std::string_view::npos;
}

// The line's pieces: words between spaces, cut again between Chinese or Japanese characters.
// A quoted text ("D:\Games\Red Dead Redemption 2") is one piece, spaces and all: a path
// broken in two could not be copied.
std::vector<Piece> splitPieces(std::string_view line) {
    std::vector<Piece> pieces;
    std::size_t start = 0;
    std::size_t width = 0;
    std::size_t spaces = 0;
    char32_t previous = 0;
    bool quoted = false;
    auto finish = [&](std::size_t end) {
        if (end > start) {
            pieces.push_back({line.substr(start, end - start), width, spaces});
            spaces = 0;
        }
        width = 0;
    };
    for (std::size_t at = 0; at < line.size();) {
        const Character c = characterAt(line, at);
        if (c.code == '"') quoted = quoted ? false : opensQuote(line, at);
        if (c.code == ' ' && !quoted) {
            finish(at);
            ++spaces;
            start = ++at;
            previous = 0;
            continue;
        }
        if (at > start && !quoted && (breaksAround(c.code) || breaksAround(previous)) &&
            !closes(c.code) && !opens(previous)) {
            finish(at);
            start = at;
        }
        width += isWide(c.code) ? 2 : 1;
        previous = c.code;
        at += c.length;
    }
    finish(line.size());
    return pieces;
}

// A command a sentence suggests (dwindler-check --install "D:\...") is one piece with its
// options and quoted arguments, so that it can be copied from the console as it stands; so is the
// value of an option that takes one (--set PlayerScale=1.0, --install D:\RDR2).
bool continuesCommand(const Piece& command, const Piece& piece) {
    if (piece.text.front() == '-' || piece.text.front() == '"') return true;
    for (std::string_view option : {" --set", " --install", " --remove", " --lang"}) {
        if (command.text.ends_with(option)) return true;
    }
    return false;
}

std::vector<Piece> piecesOf(std::string_view line) {
    std::vector<Piece> pieces;
    for (const Piece& piece : splitPieces(line)) {
        const bool inCommand = !pieces.empty() &&
                               pieces.back().text.starts_with("dwindler-check") &&
                               continuesCommand(pieces.back(), piece);
        if (!inCommand) {
            pieces.push_back(piece);
            continue;
        }
        Piece& command = pieces.back();
        const std::size_t length =
            static_cast<std::size_t>(piece.text.data() - command.text.data()) + piece.text.size();
        command.text = std::string_view(command.text.data(), length);
        command.width += piece.spaces + piece.width;
    }
    return pieces;
}

// One line, broken into lines of at most `width` columns where it can be.
void wrapLine(std::string_view line, std::size_t width, std::size_t continueAt, std::string& out) {
    // Next lines go two columns in: under a bullet's text ("  - "), or as a hanging indent.
    const std::size_t leading = std::min(line.find_first_not_of(' '), line.size());
    const std::size_t indent = continueAt != std::string::npos ? continueAt : leading + 2;
    out.append(line.substr(0, leading));
    std::size_t column = leading;
    bool atLineStart = true;
    for (const Piece& piece : piecesOf(line.substr(leading))) {
        // Runs of spaces inside a line (the value table) are kept as they are.
        const std::size_t gap = atLineStart ? 0 : piece.spaces;
        if (!atLineStart && column + gap + piece.width > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
        } else {
            out.append(gap, ' ');
            column += gap;
        }
        out.append(piece.text);
        column += piece.width;
        atLineStart = false;
    }
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Character c = characterAt(text, at);
        width += isWide(c.code) ? 2 : 1;
        at += c.length;
    }
    return width;
}

std::string padded(std::string text, std::size_t width) {
    const std::size_t used = displayWidth(text);
    text.append(used < width ? width - used : 1, ' ');
    return text;
}

std::string wrapText(const std::string& text, std::size_t width, std::size_t continueAt) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (displayWidth(line) <= width) {
            out.append(line);
        } else {
            wrapLine(line, width, continueAt, out);
        }
        if (ended) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace companion
