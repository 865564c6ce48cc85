// Native stand-in for the Windows profile-string lookup, following the Windows rules:
// - a line ends at CR, LF or any run of them; the last line needs no newline;
// - space, tab and vertical tab are trimmed around section names, key names and values;
// - a section header's name runs to the first ']' (or the end of the line); text after it is
//   ignored; section and key names match without regard to (ASCII) case, values keep theirs;
// - only the first matching section is searched, and the first matching key in it wins; keys
//   before any section belong to none;
// - a key line splits at the first '='; a line without '=' is no key; lines starting with ';'
//   are comments, and there are no inline comments;
// - one pair of matching '"' or '\'' around the whole value is removed (see ValueCopy::finish
//   for the one case where that costs a character more);
// - the file is read as bytes (a UTF-8 byte-order mark is three ordinary characters), except
//   that a UTF-16LE file with its byte-order mark is read as text;
// - a NUL character ends a value.
// Anything that is not a regular file (a folder, a FIFO, a device) reads as a missing file.
// The file is streamed through a fixed buffer on the stack: nothing is allocated, and neither
// the size of the file nor the length of a line matters.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "windows_api.h"

namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\v'; }
bool isLineEnd(int c) { return c == '\r' || c == '\n'; }
int foldCase(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Maps a UTF-16 code unit to the single-byte character the Windows ANSI code page (1252, as on
// a western system) gives it, '?' where it has none. Code page 1252 puts 27 characters in the
// bytes 0x80 to 0x9F (the euro sign at 0x80, and so on); the five bytes it leaves unassigned
// stand for the control characters of the same value. Windows' best-fit mappings of other
// characters (such as U+0100 to 'A') are not modelled.
int toAnsi(unsigned unit) {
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

// Reads the settings file one character at a time through a fixed buffer.
class ProfileFile {
  public:
    explicit ProfileFile(const char* path) {
        // Windows paths use backslashes: ".\Dwindler.ini" is Dwindler.ini in the current folder.
        char nativePath[4096];
        const std::size_t length = std::strlen(path);
        if (length >= sizeof nativePath) return;
        std::replace_copy(path, path + length + 1, nativePath, '\\', '/');
        fd_ = openRegularFile(nativePath);
        if (fd_ < 0) return;
        fill();
        if (length_ >= 2 && buffer_[0] == 0xFF && buffer_[1] == 0xFE) {
            utf16_ = true;
            position_ = 2;
        }
    }
    ~ProfileFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // The next character, or -1 at the end of the file or on a read error.
    int next() { return utf16_ ? nextFromUtf16() : nextByte(); }

  private:
    // A FIFO, a device or a socket named as the settings file could block the open or the reads,
    // or never end: anything but a regular file (after links) counts as a file that cannot be
    // read. O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    static int openRegularFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return -1;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
        ::close(fd);
        return -1;
    }

    void fill() {
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        length_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        position_ = 0;
    }

    int nextByte() {
        if (position_ == length_) {
            fill();
            if (length_ == 0) return -1;
        }
        return buffer_[position_++];
    }

    int nextFromUtf16() {
        for (;;) {
            const int low = nextByte();
            const int high = nextByte();
            if (low < 0 || high < 0) return -1;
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

    int fd_ = -1;
    unsigned char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool utf16_ = false;
    bool afterHighSurrogate_ = false;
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

// Copies a value into the caller's buffer as it streams by. It keeps one character more than
// the result can hold (the terminator's place), so that an opening quote can still be dropped
// from a value that has to be cut.
class ValueCopy {
  public:
    ValueCopy(char* out, DWORD size) : out_(out), size_(size) {}

    void add(int c) {
        if (ended_) return;
        if (c == 0) {
            ended_ = true;
            return;
        }
        if (length_ == 0 && isBlank(c)) return;
        if (length_ < size_) out_[length_] = static_cast<char>(c);
        ++length_;
        if (!isBlank(c)) {
            trimmedLength_ = length_;
            lastNonBlank_ = c;
        }
    }

    DWORD finish() {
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
        return static_cast<DWORD>(copied);
    }

  private:
    char* out_;
    DWORD size_;
    std::size_t length_ = 0;
    std::size_t trimmedLength_ = 0;
    int lastNonBlank_ = 0;
    bool ended_ = false;
};

DWORD copyDefault(LPCSTR defaultText, LPSTR out, DWORD size) {
    const char* text = defaultText ? defaultText : "";
    std::size_t length = std::strlen(text);
    // Like Windows, drop trailing spaces of the default, but never its first character.
    while (length > 1 && text[length - 1] == ' ') --length;
    const std::size_t copied = std::min<std::size_t>(length, size - 1);
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    return static_cast<DWORD>(copied);
}

enum class LineState { Start, SectionName, KeyName, Value, Skip };

// Scans the file for the key; returns true and fills `value` when it is found.
bool findValue(ProfileFile& file, const char* section, const char* key, ValueCopy& value) {
    NameMatcher sectionName(section);
    NameMatcher keyName(key);
    bool inWantedSection = false;
    LineState state = LineState::Start;

    // Returns false once the first wanted section has ended: nothing after it is searched.
    auto headerEnded = [&]() {
        if (inWantedSection) return false;
        inWantedSection = sectionName.matches();
        return true;
    };

    for (int c = file.next(); c >= 0; c = file.next()) {
        if (isLineEnd(c)) {
            if (state == LineState::Value) return true;
            if (state == LineState::SectionName && !headerEnded()) return false;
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
                    state = keyName.matches() ? LineState::Value : LineState::Skip;
                }
                break;
            case LineState::SectionName:
                if (c != ']') {
                    sectionName.add(c);
                } else {
                    if (!headerEnded()) return false;
                    state = LineState::Skip;
                }
                break;
            case LineState::Value:
                value.add(c);
                break;
            case LineState::Skip:
                break;
        }
    }
    return state == LineState::Value;
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out,
                                          DWORD size, LPCSTR path) {
    if (out == nullptr || size == 0) return 0;
    // Listing all sections or all keys (a null section or key) is not needed here.
    if (section != nullptr && key != nullptr && path != nullptr) {
        ProfileFile file(path);
        ValueCopy value(out, size);
        if (file.isOpen() && findValue(file, section, key, value)) return value.finish();
    }
    return copyDefault(defaultText, out, size);
}
