/*
 * Converts paths to and from UTF-8 and the Windows ANSI code page, and looks files up by name. The
 * lookup runs from holdsGame through entryNamed, which tests directory entries with isFileName
 * until one matches. File system errors come back as false or no value, and no state is kept
 * between calls.
 */
#include "companion/paths.h"

#include <system_error>

#include "companion/utf16.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace companion {

namespace fs = std::filesystem;

fs::path pathFromUtf8(const std::string& text) {
    // The char8_t string tells path that the bytes are UTF-8, whatever the system's narrow
    // encoding.
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string pathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path pathFromCodePage(std::string_view narrow) {
#ifdef _WIN32
    return fs::path(wideFromCodePage(narrow));
#else
    return fs::path(std::string(narrow));
#endif
}

std::optional<std::string> codePageName(const fs::path& path) {
#ifdef _WIN32
    const std::wstring& wide = path.native();
    // WideCharToMultiByte fails on a length of zero, so without this an empty path would give no
    // name.
    if (wide.empty()) return std::string();
    const int length = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    // This call only measures; without best-fit characters, a letter that has merely a look-alike
    // sets lost.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr,
                                         0, nullptr, &lost);
    if (size <= 0 || lost) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, narrow.data(), size,
                        nullptr, &lost);
    if (lost) return std::nullopt;
    return narrow;
#else
    return path.string();
#endif
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    const bool same = fs::equivalent(a, b, error);
    return !error && same;
}

bool isFileName(const fs::path::string_type& name, std::string_view lowerAscii) {
    if (name.size() != lowerAscii.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = name[i];
        // Only the name is folded, so lowerAscii must already be lower case: "RDR2.EXE" matches
        // "rdr2.exe".
        if (c >= 'A' && c <= 'Z') c = static_cast<decltype(c)>(c - 'A' + 'a');
        if (c != static_cast<decltype(c)>(static_cast<unsigned char>(lowerAscii[i]))) return false;
    }
    return true;
}

std::optional<fs::path> entryNamed(const fs::path& folder, std::string_view lowerAscii) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from error, so that one entry whose type can't be read doesn't end the
        // search.
        std::error_code typeError;
        if (isFileName(entry->path().filename().native(), lowerAscii) &&
            entry->is_regular_file(typeError)) {
            return entry->path();
        }
    }
    return std::nullopt;
}

bool holdsGame(const fs::path& folder) { return entryNamed(folder, "rdr2.exe").has_value(); }

}  // namespace companion
