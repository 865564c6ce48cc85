/*
 * Turns the text of store files into the few values the install search needs. For VDF, VdfTokens
 * cuts the text into tokens, readVdf builds a flat list of scopes and values from them, and
 * steamLibraries and steamInstallDir pick values by their keys. Epic manifests go through the JSON
 * library instead. Keys are lowered while reading, so whoever compares them must use lower case;
 * the values keep their case.
 */
#include "companion/install/store_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "companion/ascii.h"

namespace companion {

namespace {

// Compares plain bytes, so the bytes of a UTF-8 letter never count as space and the locale plays
// no part.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// Reads VDF tokens: quoted strings (with \\ \" \n \t), bare words, braces; // comments skipped.
class VdfTokens {
  public:
    explicit VdfTokens(std::string_view text) : text_(text) {}

    enum class Kind { String, Open, Close, End, Bad };
    struct Token {
        Kind kind;
        std::string text;
    };

    Token next() {
        skipSpaceAndComments();
        if (at_ >= text_.size()) return {Kind::End, ""};
        const char c = text_[at_];
        if (c == '{') return ++at_, Token{Kind::Open, ""};
        if (c == '}') return ++at_, Token{Kind::Close, ""};
        if (c == '"') return quoted();
        std::string word;
        // The first character is already known to be no space, brace or quote, so the word takes
        // at least one and next() always moves on. A backslash has no special meaning here, and //
        // inside a word does not start a comment.
        while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '{' &&
               text_[at_] != '}' && text_[at_] != '"') {
            word += text_[at_++];
        }
        return {Kind::String, word};
    }

  private:
    void skipSpaceAndComments() {
        for (;;) {
            while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
            if (text_.substr(at_, 2) != "//") return;
            while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        }
    }

    Token quoted() {
        ++at_;
        std::string out;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return {Kind::String, out};
            // A backslash as the very last byte is kept as it is, and the string then ends as Bad.
            // An escape other than \n or \t gives the character after the backslash, so D:\\Games
            // in the file is read as D:\Games.
            if (c == '\\' && at_ < text_.size()) {
                const char escaped = text_[at_++];
                out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                out += c;
            }
        }
        return {Kind::Bad, ""};  // the string never closed: the file was cut short
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// Climbs from the value to the top through the parents, then turns the list round. A parent is
// stored before its children, so in a document from readVdf the climb ends. The views point into
// the document and the value, which must outlive them.
std::vector<std::string_view> VdfDocument::keysOf(const VdfValue& value) const {
    std::vector<std::string_view> keys{value.key};
    for (std::size_t scope = value.scope; scope != kVdfTop; scope = scopes[scope].parent) {
        keys.push_back(scopes[scope].key);
    }
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// Steam's files nest four or five deep: kVdfDeepest is far beyond them.
std::optional<VdfDocument> readVdf(std::string_view text) {
    if (text.size() > kStoreFileLimit) return std::nullopt;
    VdfTokens tokens(text);
    VdfDocument document;
    std::vector<std::size_t> open;  // the scopes open now, the innermost last
    for (;;) {
        VdfTokens::Token key = tokens.next();
        if (key.kind == VdfTokens::Kind::End) {
            if (!open.empty()) return std::nullopt;  // a brace never closed
            return document;
        }
        if (key.kind == VdfTokens::Kind::Close) {
            if (open.empty()) return std::nullopt;
            open.pop_back();
            continue;
        }
        // An opening brace with no key before it and a string that never closed both end here.
        if (key.kind != VdfTokens::Kind::String) return std::nullopt;
        VdfTokens::Token value = tokens.next();
        const std::size_t scope = open.empty() ? kVdfTop : open.back();
        if (value.kind == VdfTokens::Kind::Open) {
            if (open.size() == kVdfDeepest) return std::nullopt;
            // The index must be taken before the push below: it is the place the new scope is
            // about to get. The first object in a file gets 0, and its parent is kVdfTop.
            open.push_back(document.scopes.size());
            document.scopes.push_back({scope, lower(key.text)});
        } else if (value.kind == VdfTokens::Kind::String) {
            // A repeated key is kept as a second value, not merged; a reader that returns at its
            // first match takes the earlier one.
            document.values.push_back({scope, lower(key.text), std::move(value.text)});
        } else {
            return std::nullopt;
        }
    }
}

std::vector<std::string> steamLibraries(std::string_view libraryFolders) {
    std::vector<std::string> libraries;
    const auto document = readVdf(libraryFolders);
    if (!document) return libraries;
    for (const VdfValue& value : document->values) {
        const std::vector<std::string_view> keys = document->keysOf(value);
        // In the old format a path has the keys libraryfolders, 1; in the new one libraryfolders,
        // 1, path. Asking for a number as the second key leaves out the settings that stand beside
        // the libraries.
        const bool oldFormat = keys.size() == 2 && isNumber(keys[1]);
        const bool newFormat = keys.size() == 3 && isNumber(keys[1]) && keys[2] == "path";
        if ((oldFormat || newFormat) && !value.text.empty()) libraries.push_back(value.text);
    }
    return libraries;
}

std::optional<std::string> steamInstallDir(std::string_view appManifest) {
    const auto document = readVdf(appManifest);
    if (!document) return std::nullopt;
    for (const VdfValue& value : document->values) {
        // kVdfTop is no index into scopes, so it must be ruled out before the lookup. The value
        // has to lie directly in a top-level appstate, not deeper.
        if (value.scope != kVdfTop && document->scopes[value.scope].parent == kVdfTop &&
            document->scopes[value.scope].key == "appstate" && value.key == "installdir" &&
            !value.text.empty()) {
            return value.text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> epicInstallLocation(std::string_view manifest) {
    if (manifest.size() > kStoreFileLimit) return std::nullopt;
    // Parsed without exceptions: a file that is no JSON gives a value that says so.
    const nlohmann::json json = nlohmann::json::parse(manifest, nullptr, false);
    // Also catches a failed parse, whose result is not an object.
    if (!json.is_object()) return std::nullopt;
    const auto name = json.find("AppName");
    const auto location = json.find("InstallLocation");
    if (name == json.end() || !name->is_string() || *name != kEpicAppName) return std::nullopt;
    if (location == json.end() || !location->is_string()) return std::nullopt;
    const std::string text = location->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

std::string unquotedPath(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The length test keeps a single quote mark from counting as both ends. One pair is taken off,
    // and spaces inside it stay.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

}  // namespace companion
