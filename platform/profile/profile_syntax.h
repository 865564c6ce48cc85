// The profile (INI) syntax as the Windows profile-string lookup reads it, as plain C++ with no
// system calls. The stand-in lookup reads files with it, and the settings writer finds the span
// it edits with it, so the two can never disagree about where a value is.
//
// The rules:
// - a line ends at CR, LF or any run of them; the last line needs no newline;
// - space, tab and vertical tab are trimmed around section names, key names and values;
// - a section header's name runs to the first ']' (or the end of the line); text after it is
//   ignored; section and key names match without regard to (ASCII) case, values keep theirs;
// - only the first matching section is searched, and the first matching key in it wins; keys
//   before any section belong to none;
// - a key line splits at the first '='; a line without '=' is no key; lines starting with ';'
//   are comments, and there are no inline comments;
// - one pair of matching '"' or '\'' around the whole value is removed (see ValueText::finish
//   for the one case where that costs a character more);
// - the file is read as bytes (a UTF-8 byte-order mark is three ordinary characters), except
//   that a UTF-16LE file with its byte-order mark is read as text, each character mapped to the
//   ANSI code page;
// - a NUL character ends a value.
//
// Everything the lookup uses streams: a character at a time, in fixed storage, so the lookup
// allocates nothing whatever the size of the file or the length of a line. The questions the
// players' tools ask of a file (at the end of this header) are answered by the same scan.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

inline bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v'; }
inline bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
inline int foldCase(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Maps a UTF-16 code unit to the single-byte character the Windows ANSI code page (1252, as on
// a western system) gives it, '?' where it has none. Code page 1252 puts 27 characters in the
// bytes 0x80 to 0x9F (the euro sign at 0x80, and so on); the five bytes it leaves unassigned
// stand for the control characters of the same value. Windows' best-fit mappings of other
// characters (such as U+0100 to 'A') are not modelled.
inline int toAnsi(unsigned unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<int>(unit);
    static constexpr unsigned short kHighHalf[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int byte = 0; byte < 32; ++byte) {
        if (kHighHalf[byte] == unit) return 0x80 + byte;
    }
    return '?';
}

inline constexpr unsigned char kUtf16LeMark[] = {0xFF, 0xFE};

// The characters of a file, decoded from its bytes: each byte, or each UTF-16LE code unit after
// the byte-order mark. `Bytes` gives `int next()`, a byte or -1 at the end. Every character
// knows the byte offsets it came from, which the writer edits by.
template <class Bytes>
class Characters {
  public:
    explicit Characters(Bytes& bytes) : bytes_(bytes) {
        first_ = bytes_.next();
        const int second = first_ < 0 ? -1 : bytes_.next();
        if (first_ == kUtf16LeMark[0] && second == kUtf16LeMark[1]) {
            utf16_ = true;
            first_ = -1;
            consumed_ = 2;
        } else {
            second_ = second;
        }
    }

    bool isUtf16() const { return utf16_; }

    // The next character, or -1 at the end of the file (or on a read error).
    int next() { return utf16_ ? nextFromUtf16() : nextByte(); }

    // Where the character last returned by next() lies: [begin(), end()) in bytes.
    std::size_t begin() const { return begin_; }
    std::size_t end() const { return consumed_; }

  private:
    int rawByte() {
        int byte = -1;
        if (first_ >= 0 || second_ >= 0) {  // the two bytes read to look for the mark
            byte = first_ >= 0 ? first_ : second_;
            (first_ >= 0 ? first_ : second_) = -1;
        } else {
            byte = bytes_.next();
        }
        if (byte >= 0) ++consumed_;
        return byte;
    }

    int nextByte() {
        begin_ = consumed_;
        return rawByte();
    }

    int nextFromUtf16() {
        for (;;) {
            begin_ = consumed_;
            const int low = rawByte();
            const int high = rawByte();
            if (low < 0 || high < 0) {
                if (low >= 0) --consumed_;  // a last odd byte is part of no character
                return -1;
            }
            const unsigned unit = static_cast<unsigned>(low) | (static_cast<unsigned>(high) << 8);
            const bool lowSurrogate = unit >= 0xDC00 && unit <= 0xDFFF;
            if (lowSurrogate && afterHighSurrogate_) {  // a pair becomes one '?'
                afterHighSurrogate_ = false;
                continue;
            }
            afterHighSurrogate_ = unit >= 0xD800 && unit <= 0xDBFF;
            return toAnsi(unit);
        }
    }

    Bytes& bytes_;
    int first_ = -1;
    int second_ = -1;
    bool utf16_ = false;
    bool afterHighSurrogate_ = false;
    std::size_t begin_ = 0;
    std::size_t consumed_ = 0;
};

// Matches a name, trimmed of blanks on both sides, against the wanted name without regard to
// case, one character at a time, so that a name of any length needs no storage.
class NameMatcher {
  public:
    explicit NameMatcher(const char* wanted)
        : wanted_(wanted), wantedLength_(std::strlen(wanted)) {}

    void reset() {
        length_ = 0;
        trimmedLength_ = 0;
        differs_ = false;
    }

    void add(int c) {
        if (length_ == 0 && isBlank(c)) return;
        if (length_ < wantedLength_ &&
            foldCase(c) != foldCase(static_cast<unsigned char>(wanted_[length_]))) {
            differs_ = true;
        }
        ++length_;
        if (!isBlank(c)) trimmedLength_ = length_;
    }

    bool matches() const { return !differs_ && trimmedLength_ == wantedLength_; }

  private:
    const char* wanted_;
    std::size_t wantedLength_;
    std::size_t length_ = 0;
    std::size_t trimmedLength_ = 0;
    bool differs_ = false;
};

// The text a lookup with a buffer of `size` gives for a value, built as the value's characters
// stream by (every character after the '=', up to the line end). It keeps one character more
// than the result can hold (the terminator's place), so that an opening quote can still be
// dropped from a value that has to be cut.
class ValueText {
  public:
    ValueText(char* out, std::size_t size) : out_(out), size_(size) {}

    void add(int c) {
        ++seen_;
        if (ended_) return;
        if (c == 0) {
            ended_ = true;
            return;
        }
        if (length_ == 0 && isBlank(c)) {
            leading_ = seen_;
            return;
        }
        if (length_ < size_) out_[length_] = static_cast<char>(c);
        ++length_;
        if (!isBlank(c)) {
            trimmedLength_ = length_;
            lastNonBlank_ = c;
        }
    }

    // Moves the text to the start of the buffer and terminates it; returns its length.
    std::size_t finish() {
        std::size_t begin = 0;
        std::size_t length = trimmedLength_;
        const bool quoted =
            length >= 2 && (out_[0] == '"' || out_[0] == '\'') && lastNonBlank_ == out_[0];
        if (quoted) {
            begin = 1;
            length -= 2;
            // The Windows lookup cuts the quoted text one character short when the value with
            // its closing quote (but not the opening one) exactly fills the buffer.
            if (size_ == trimmedLength_ - 1 && length > 0) --length;
        }
        const std::size_t copied = std::min<std::size_t>(length, size_ - 1);
        std::memmove(out_, out_ + begin, copied);
        out_[copied] = '\0';
        firstCharacter_ = leading_ + begin;
        return copied;
    }

    // After finish(): the position of the text's first character among all the characters the
    // value streamed (0 is the first after the '='). The text's characters follow it in a row.
    std::size_t firstCharacter() const { return firstCharacter_; }

  private:
    char* out_;
    std::size_t size_;
    std::size_t seen_ = 0;
    std::size_t leading_ = 0;
    std::size_t length_ = 0;
    std::size_t trimmedLength_ = 0;
    std::size_t firstCharacter_ = 0;
    int lastNonBlank_ = 0;
    bool ended_ = false;
};

// What a scan tells its listener besides the value's characters, for those that edit the file
// (the lookup ignores all of it). Offsets are in bytes of the file.
struct NoLayout {
    // A character of the wanted key's value, between `begin` and `end`.
    void valueCharacter(int /*c*/, std::size_t /*begin*/, std::size_t /*end*/) {}
    // The wanted section's header line ends at `contentEnd` (where its line end begins).
    void sectionHeader(std::size_t /*contentEnd*/) {}
    // A key line of the wanted section ends at `contentEnd`.
    void keyLine(std::size_t /*contentEnd*/) {}
    // A line-end character, between `begin` and `end`.
    void lineEnd(int /*c*/, std::size_t /*begin*/, std::size_t /*end*/) {}
};

enum class LineState { Start, SectionName, HeaderRest, KeyName, KeyRest, Value, Skip };

// Scans the file for `key` in the first section named `section`, as the lookup does. Every
// character of the key's value goes to `value.add` (a ValueText, or anything with its add) and,
// with its offsets, to `layout`. Returns whether the key was found. The scan ends at the end of
// the key's line, or where the first wanted section ends: nothing after it is searched.
template <class Chars, class Value, class Layout>
bool scanForKey(Chars& chars, const char* section, const char* key, Value& value, Layout& layout) {
    NameMatcher sectionName(section);
    NameMatcher keyName(key);
    bool inWantedSection = false;
    LineState state = LineState::Start;

    // A header has been read to its ']' or its line end. Returns false when it ends the first
    // wanted section.
    auto headerRead = [&]() {
        if (inWantedSection) return false;
        inWantedSection = sectionName.matches();
        return true;
    };
    // The line in `state` has ended at `contentEnd`.
    auto lineEnded = [&](std::size_t contentEnd) {
        if (state == LineState::HeaderRest) layout.sectionHeader(contentEnd);
        if (state == LineState::KeyRest || state == LineState::Value) layout.keyLine(contentEnd);
    };

    for (int c = chars.next(); c >= 0; c = chars.next()) {
        if (isLineEnd(c)) {
            layout.lineEnd(c, chars.begin(), chars.end());
            if (state == LineState::SectionName) {
                if (!headerRead()) return false;
                if (inWantedSection) state = LineState::HeaderRest;
            }
            lineEnded(chars.begin());
            if (state == LineState::Value) return true;
            state = LineState::Start;
            continue;
        }
        switch (state) {
            case LineState::Start:
                if (isBlank(c)) break;
                if (c == '[') {
                    sectionName.reset();
                    state = LineState::SectionName;
                    break;
                }
                if (c == ';' || !inWantedSection) {
                    state = LineState::Skip;
                    break;
                }
                keyName.reset();
                state = LineState::KeyName;
                [[fallthrough]];
            case LineState::KeyName:
                if (c != '=') {
                    keyName.add(c);
                } else {
                    state = keyName.matches() ? LineState::Value : LineState::KeyRest;
                }
                break;
            case LineState::SectionName:
                if (c != ']') {
                    sectionName.add(c);
                } else {
                    if (!headerRead()) return false;
                    state = inWantedSection ? LineState::HeaderRest : LineState::Skip;
                }
                break;
            case LineState::Value:
                value.add(c);
                layout.valueCharacter(c, chars.begin(), chars.end());
                break;
            case LineState::HeaderRest:
            case LineState::KeyRest:
            case LineState::Skip:
                break;
        }
    }
    if (state == LineState::SectionName) {
        if (!headerRead()) return false;
        if (inWantedSection) state = LineState::HeaderRest;
    }
    lineEnded(chars.end());
    return state == LineState::Value;
}

// ---- Questions the players' tools ask of a file, answered by the same scan ----

// The bytes of a file held in memory, as the scan reads them.
class MemoryBytes {
  public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    int next() {
        return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_++]) : -1;
    }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// A value listener that keeps nothing.
struct NoValue {
    void add(int /*c*/) {}
};

// Notes whether the wanted section's header was read.
struct SectionSeen : NoLayout {
    bool found = false;
    void sectionHeader(std::size_t /*contentEnd*/) { found = true; }
};

// Whether the lookup finds a section named `section` in these bytes.
template <class Bytes>
bool hasSection(Bytes& bytes, const char* section) {
    Characters<Bytes> chars(bytes);
    NoValue value;
    SectionSeen seen;
    // No key has this name: a key name never holds a line end.
    scanForKey(chars, section, "\n", value, seen);
    return seen.found;
}

inline constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};

// Whether a UTF-8 byte-order mark at the start of the file hides the section: the lookup reads
// the mark as three characters of the first line, so a header there is no header, and no later
// header of that name stands in for it. `open()` gives the file's bytes from the start, anew at
// each call.
template <class Open>
bool utf8MarkHidesSectionOf(Open open, const char* section) {
    {
        auto start = open();
        for (unsigned char mark : kUtf8Mark) {
            if (start.next() != mark) return false;
        }
    }
    auto afterMark = open();
    for (std::size_t i = 0; i < sizeof kUtf8Mark; ++i) afterMark.next();
    if (!hasSection(afterMark, section)) return false;
    auto whole = open();
    return !hasSection(whole, section);
}

inline bool utf8MarkHidesSection(std::string_view bytes, const char* section) {
    return utf8MarkHidesSectionOf([bytes] { return MemoryBytes(bytes); }, section);
}

// The text the lookup gives for `key` in `section` of these bytes with a buffer of `size`, or
// nothing when the key is not there.
inline std::optional<std::string> lookup(std::string_view bytes, const char* section,
                                         const char* key, std::size_t size) {
    MemoryBytes source(bytes);
    Characters<MemoryBytes> chars(source);
    std::string text(size, '\0');
    ValueText value(text.data(), size);
    NoLayout layout;
    if (!scanForKey(chars, section, key, value, layout)) return std::nullopt;
    text.resize(value.finish());
    return text;
}

// Where the file's text ends, and its last character as the lookup decodes it (-1 when it has
// none): a UTF-16 file's last code unit is one character, and a last odd byte is part of none.
struct TextEnd {
    int lastCharacter = -1;
    std::size_t end = 0;  // in bytes
    bool utf16 = false;
};

inline TextEnd textEndOf(std::string_view bytes) {
    MemoryBytes source(bytes);
    Characters<MemoryBytes> chars(source);
    TextEnd end;
    for (int c = chars.next(); c >= 0; c = chars.next()) end.lastCharacter = c;
    end.end = chars.end();
    end.utf16 = chars.isUtf16();
    return end;
}

// One key line of the wanted section, as a player wrote it.
struct KeyLine {
    std::string name;      // trimmed, as written (at most kKeyNameKept characters)
    std::size_t line = 0;  // 1 for the file's first line
};

inline constexpr std::size_t kKeyNameKept = 64;

// Calls `onKey(KeyLine)` for every key line of the first section named `section`, in order, as
// the lookup sees them: a line with a '=' that is no comment. Lines are counted as an editor
// counts them (CR LF, LF and a lone CR each end one).
template <class Bytes, class OnKey>
void forEachKeyLine(Bytes& bytes, const char* section, OnKey onKey) {
    Characters<Bytes> chars(bytes);
    NameMatcher sectionName(section);
    bool inWanted = false;
    bool wantedSeen = false;
    std::size_t line = 1;
    bool afterCr = false;
    enum class State { Start, SectionName, Key, Rest } state = State::Start;
    std::string name;
    auto headerEnds = [&] {
        if (wantedSeen) return false;  // only the first wanted section is read
        inWanted = sectionName.matches();
        wantedSeen = inWanted;
        return true;
    };
    for (int c = chars.next(); c >= 0; c = chars.next()) {
        if (isLineEnd(c)) {
            if (state == State::SectionName && !headerEnds()) return;
            if (c == '\n' && afterCr) {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            ++line;
            state = State::Start;
            continue;
        }
        afterCr = false;
        switch (state) {
            case State::Start:
                if (isBlank(c)) break;
                if (c == '[') {
                    sectionName.reset();
                    state = State::SectionName;
                } else if (c == ';' || !inWanted) {
                    state = State::Rest;
                } else {
                    name.clear();
                    name += static_cast<char>(c);
                    // A line that starts with '=' has no key name: never one of ours.
                    state = c == '=' ? State::Rest : State::Key;
                }
                break;
            case State::Key:
                if (c == '=') {
                    const std::size_t last = name.find_last_not_of(" \t\v");
                    name.erase(last == std::string::npos ? 0 : last + 1);
                    onKey(KeyLine{name, line});
                    state = State::Rest;
                } else if (name.size() < kKeyNameKept) {
                    name += static_cast<char>(c);
                }
                break;
            case State::SectionName:
                if (c == ']') {
                    if (!headerEnds()) return;
                    state = State::Rest;
                } else {
                    sectionName.add(c);
                }
                break;
            case State::Rest:
                break;
        }
    }
}

}  // namespace profile
