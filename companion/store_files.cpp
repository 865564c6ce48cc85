/*
 * Finds install folders in the text of store files, Steam's VDF and Epic's JSON, which callers
 * pass in already read. For Steam, VdfTokens cuts the text into tokens, readVdf flattens the
 * nested sections into values that each carry their full key path, and steamLibraries and
 * steamInstallDir pick values by that path. Text that breaks the syntax gives no values at all,
 * not those before the fault. Epic's manifest goes through the JSON library instead.
 */
#include "companion/store_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "companion/ascii.h"

namespace companion {

namespace {

// Steam's files nest four or five deep; anything much deeper is no store file.
constexpr std::size_t kDeepest = 32;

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
        // Takes at least one character, since spaces, braces and quotes were dealt with above, so
        // each call moves forward. A // inside a word stays part of it.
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
            // Goes round again after a comment, as more space or another comment may follow. At
            // the end of the text substr gives an empty view, not an exception.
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
            if (c == '\\' && at_ < text_.size()) {
                const char escaped = text_[at_++];
                out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            } else {
                out += c;
            }
        }
        return {Kind::Bad, ""};  // the string never closed: the file was cut short
    }

    // A view, not a copy: the text must outlive the tokens.
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<VdfValue>> readVdf(std::string_view text) {
    if (text.size() > kStoreFileLimit) return std::nullopt;
    VdfTokens tokens(text);
    std::vector<VdfValue> values;
    // The sections open at this point, outermost first, in lower case so that callers can compare
    // names exactly.
    std::vector<std::string> keys;
    for (;;) {
        VdfTokens::Token key = tokens.next();
        if (key.kind == VdfTokens::Kind::End) {
            if (!keys.empty()) return std::nullopt;  // a brace never closed
            return values;
        }
        if (key.kind == VdfTokens::Kind::Close) {
            if (keys.empty()) return std::nullopt;
            keys.pop_back();
            continue;
        }
        if (key.kind != VdfTokens::Kind::String) return std::nullopt;
        VdfTokens::Token value = tokens.next();
        if (value.kind == VdfTokens::Kind::Open) {
            if (keys.size() == kDeepest) return std::nullopt;
            keys.push_back(lower(key.text));
        } else if (value.kind == VdfTokens::Kind::String) {
            // "AppState" { "installdir" "Foo" } gives the keys appstate, installdir and the text
            // Foo. Repeated keys are all kept, in file order.
            std::vector<std::string> path = keys;
            path.push_back(lower(key.text));
            values.push_back({std::move(path), std::move(value.text)});
        } else {
            // A key followed by a closing brace, the end of the text or an unclosed string has no
            // value.
            return std::nullopt;
        }
    }
}

std::vector<std::string> steamLibraries(std::string_view libraryFolders) {
    std::vector<std::string> libraries;
    const auto values = readVdf(libraryFolders);
    if (!values) return libraries;
    for (const VdfValue& value : *values) {
        const auto& keys = value.keys;
        // The path is either the value of the numbered key itself (libraryfolders, 1) or its
        // "path" entry (libraryfolders, 1, path). Sizes are tested first, so the indexing stays in
        // range.
        const bool oldFormat = keys.size() == 2 && isNumber(keys[1]);
        const bool newFormat = keys.size() == 3 && isNumber(keys[1]) && keys[2] == "path";
        if ((oldFormat || newFormat) && !value.text.empty()) libraries.push_back(value.text);
    }
    return libraries;
}

std::optional<std::string> steamInstallDir(std::string_view appManifest) {
    const auto values = readVdf(appManifest);
    if (!values) return std::nullopt;
    for (const VdfValue& value : *values) {
        if (value.keys.size() == 2 && value.keys[0] == "appstate" &&
            value.keys[1] == "installdir" && !value.text.empty()) {
            return value.text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> epicInstallLocation(std::string_view manifest) {
    if (manifest.size() > kStoreFileLimit) return std::nullopt;
    // Parsed without exceptions: a file that is no JSON gives a value that says so.
    const nlohmann::json json = nlohmann::json::parse(manifest, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto name = json.find("AppName");
    const auto location = json.find("InstallLocation");
    // The order matters: an absent member must not be dereferenced. The name must match exactly,
    // case included.
    if (name == json.end() || !name->is_string() || *name != kEpicAppName) return std::nullopt;
    if (location == json.end() || !location->is_string()) return std::nullopt;
    const std::string text = location->get<std::string>();
    if (text.empty()) return std::nullopt;
    return text;
}

std::string unquotedPath(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // The size test keeps a lone quote from counting as both ends of a pair. Only one pair is
    // removed, and spaces inside it stay.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    return std::string(text);
}

}  // namespace companion
