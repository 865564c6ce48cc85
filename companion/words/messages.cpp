/*
 * Turns message ids into sentences in the player's language. A language is picked from tags, then
 * stored for the whole process by useLanguage or for one thread by a LanguageOfThisThread; say
 * asks languageInUse for it, and sayIn looks the message up, falls back to English and fills the
 * placeholders. A language's number is the index into both kTags and the catalogue table, so their
 * orders must agree. While the fragment watch is on, sayIn also records values that are themselves
 * messages.
 */
#include "companion/words/messages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "companion/ascii.h"
#include "companion/record_lock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace companion {

static_assert(std::size(msg::kTexts) == kLanguageCount, "a table column for every language");

namespace {

// Must keep the order of the Language enumerators: languageTag indexes it by them, and
// languageOfTag casts an index back to one.
constexpr std::array<std::string_view, kLanguageCount> kTags = {
    "en", "fr", "it", "de", "es-ES",   "es-419",  "pt-BR",
    "pl", "ru", "ja", "ko", "zh-Hans", "zh-Hant",
};

std::atomic<Language> inUse{Language::en};
// Set by a LanguageOfThisThread: trivially destroyed, as a thread-local needs to be in every
// thread model the builds use.
thread_local std::optional<Language> threadLanguage;

// Atomic, so that sayIn can skip the scan without taking a lock; the list itself is touched only
// while fragmentsLock is held.
std::atomic<bool> watchingFragments{false};
RecordLock fragmentsLock;
std::vector<msg::Id> fragmentsSeen;

// Whether `value` is the message `id` as said in `language`: its text, or with its own
// placeholders filled: every run of words between them found in order, the first at the start
// and the last at the end. Marks alone (a message of fewer than three letters besides its
// placeholders) are not told apart from values.
bool isSaid(std::string_view value, Language language, msg::Id id) {
    const char* raw = msg::kTexts[static_cast<std::size_t>(language)][id];
    // A message without a translation is compared in English, since that is what sayIn would have
    // said.
    const std::string_view text = raw ? raw : msg::kTexts[0][id];
    if (text.find('{') == std::string_view::npos) return value == text;
    std::vector<std::string_view> words;  // the runs between placeholders, "" at either end too
    std::size_t wordsLength = 0;
    // Cuts the text at its placeholders: `{a} of {b}` gives "", " of " and "", with a wordsLength
    // of 4.
    for (std::size_t at = 0;;) {
        const std::size_t open = text.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        words.push_back(text.substr(at, open == std::string_view::npos ? open : open - at));
        wordsLength += words.back().size();
        if (close == std::string_view::npos) break;
        at = close + 1;
    }
    // The value must be longer than the words alone, so at least one placeholder was filled with
    // something. This also keeps the opening and closing runs from overlapping in the value.
    if (wordsLength < 3 || value.size() <= wordsLength || !value.starts_with(words.front()) ||
        !value.ends_with(words.back())) {
        return false;
    }
    std::size_t at = words.front().size();
    const std::size_t end = value.size() - words.back().size();
    // Each middle run is searched for after the one before it, and only up to `end`, so none is
    // found inside the closing run. Taking the earliest match leaves the most room for the rest.
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        const std::size_t found = value.substr(0, end).find(words[i], at);
        if (found == std::string_view::npos) return false;
        at = found + words[i].size();
    }
    return at <= end;
}

// Compares each value with the whole catalogue, which is why sayIn calls it only while the watch
// is on. The lock is held just for the push, and a message seen twice is noted twice.
void noteFragments(Language language, std::initializer_list<Placeholder> values) {
    for (const Placeholder& each : values) {
        if (each.value.empty()) continue;
        for (std::size_t i = 0; i < msg::kCount; ++i) {
            const auto id = static_cast<msg::Id>(i);
            if (!isSaid(each.value, language, id)) continue;
            const Held hold(fragmentsLock);
            fragmentsSeen.push_back(id);
        }
    }
}

// "pt_br.utf-8@euro" as "pt-br": lower case, dashes, without the code set and modifier.
std::string normalisedTag(std::string_view tag) {
    // A mark that is missing gives npos, the largest value, so the smaller result is the first
    // mark present, or the whole tag when there is none.
    tag = tag.substr(0, std::min(tag.find('.'), tag.find('@')));
    std::string out;
    for (char c : tag) out += c == '_' ? '-' : lowerAscii(c);
    return out;
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// Expects a normalised tag. Matching by prefix lets `zh-hant-hk` count as traditional, while a
// plain `zh` falls through to simplified.
std::optional<Language> chineseOf(std::string_view tag) {
    // zh-Hant, zh-TW, zh-HK, zh-MO are written in traditional characters; the rest in simplified.
    for (std::string_view traditional : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
        if (startsWith(tag, traditional)) return Language::zhHant;
    }
    return Language::zhHans;
}

#ifdef _WIN32
// A language name as Windows gives it ("pt-BR"): ASCII, whatever else read as no letter.
std::string tagOf(const wchar_t* name) {
    std::string tag;
    // The '?' keeps a wide unit from being cut by the cast to an unrelated ASCII letter.
    for (const wchar_t* c = name; *c; ++c) tag += *c < 0x80 ? static_cast<char>(*c) : '?';
    return tag;
}
#endif

}  // namespace

std::string_view languageTag(Language language) {
    return kTags[static_cast<std::size_t>(language)];
}

std::string languageTags() {
    std::string out;
    for (std::string_view tag : kTags) out += (out.empty() ? "" : ", ") + std::string(tag);
    return out;
}

std::optional<Language> languageOfTag(std::string_view tag) {
    const std::string name = normalisedTag(tag);
    // The table's own tags are tried first, since cutting off the region below would lose the
    // difference between `es-ES` and `es-419`.
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        if (name == normalisedTag(kTags[i])) return static_cast<Language>(i);
    }
    // `pt_PT.UTF-8` arrives here as `pt-pt` and leaves `pt` as its base.
    const std::string base = name.substr(0, name.find('-'));
    if (base == "zh") return chineseOf(name);
    // Spanish of Spain is "es" and "es-ES"; every other region's is Latin America's.
    if (base == "es") return name == "es" ? Language::esES : Language::es419;
    if (base == "pt") return Language::ptBR;
    // Serves the languages whose table tag has no region: `fr-ca` is found as `fr`. `C` becomes
    // `c`, matches nothing and gives no language.
    for (std::size_t i = 0; i < kLanguageCount; ++i) {
        if (base == normalisedTag(kTags[i])) return static_cast<Language>(i);
    }
    return std::nullopt;
}

Language firstKnownLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& tag : preferred) {
        if (const auto language = languageOfTag(tag)) return *language;
    }
    return Language::en;
}

std::vector<std::string> userLanguageTags() {
    std::vector<std::string> tags;
#ifdef _WIN32
    ULONG count = 0;
    ULONG size = 0;
    // Called once without a buffer to learn the size, then again to fill it.
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring names(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
            // The names lie one after another, each ended by a null, and an empty name ends the
            // list.
            for (const wchar_t* name = names.c_str(); *name; name += wcslen(name) + 1) {
                tags.push_back(tagOf(name));
            }
        }
    }
    // Reached when the list could not be read or was empty; the default interface language is then
    // the only tag.
    if (tags.empty()) {
        wchar_t name[LOCALE_NAME_MAX_LENGTH];
        if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                             LOCALE_NAME_MAX_LENGTH, 0) > 0) {
            tags.push_back(tagOf(name));
        }
    }
#else
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            // Both min calls serve the last entry, which has no colon: for `de:fr` the loop
            // removes 3 characters, then 2. Empty entries are skipped.
            const std::size_t colon = std::min(rest.find(':'), rest.size());
            if (colon > 0) tags.emplace_back(rest.substr(0, colon));
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
    }
    // Only the first of these that is set and not empty is taken, after the LANGUAGE entries. A
    // value such as `C` also ends the search, though it names no language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            tags.emplace_back(value);
            break;
        }
    }
#endif
    return tags;
}

Language chooseLanguage(const char* chosen) {
    // getenv returns a char*; the cast gives both entries one type, without which the braced list
    // would not compile.
    for (const char* tag : {chosen, static_cast<const char*>(std::getenv("DWINDLER_LANG"))}) {
        if (!tag || !*tag) continue;
        if (const auto language = languageOfTag(tag)) return *language;
    }
    return firstKnownLanguage(userLanguageTags());
}

void useLanguage(Language language) { inUse.store(language); }

Language languageInUse() { return threadLanguage ? *threadLanguage : inUse.load(); }

// Keeps the thread's earlier override, not just the process's language, so nested objects restore
// each other. They must end on the thread that made them, the last made first.
LanguageOfThisThread::LanguageOfThisThread(Language language) : before_(threadLanguage) {
    threadLanguage = language;
}

LanguageOfThisThread::~LanguageOfThisThread() { threadLanguage = before_; }

std::string sentences(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    // The wide full stops and marks: 。 ！ ？ （U+3002, U+FF01, U+FF1F), as UTF-8.
    static constexpr std::string_view kWideEnds[] = {"\xE3\x80\x82", "\xEF\xBC\x81",
                                                     "\xEF\xBC\x9F"};
    for (std::string_view end : kWideEnds) {
        if (first.ends_with(end)) return first + second;
    }
    return first + " " + second;
}

// A null entry marks a message without a translation; catalogueText takes the same null as the
// sign to use English.
bool translated(Language language, msg::Id id) {
    return msg::kTexts[static_cast<std::size_t>(language)][id] != nullptr;
}

std::string_view catalogueText(Language language, msg::Id id) {
    const char* text = msg::kTexts[static_cast<std::size_t>(language)][id];
    return text ? text : msg::kTexts[0][id];
}

void watchForFragments(bool on) {
    const Held hold(fragmentsLock);
    // Cleared when the watch is turned off as well as on, so the fragments must be read before it
    // is turned off.
    fragmentsSeen.clear();
    watchingFragments.store(on);
}

std::vector<msg::Id> fragmentsFilledIn() {
    const Held hold(fragmentsLock);
    // A copy made under the lock, so the caller can read it while other threads add to the list.
    return fragmentsSeen;
}

std::string sayIn(Language language, msg::Id id, std::initializer_list<Placeholder> values) {
    if (watchingFragments.load()) noteFragments(language, values);
    const std::string_view text = catalogueText(language, id);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
                const auto value =
                    std::find_if(values.begin(), values.end(),
                                 [&](const Placeholder& p) { return p.name == name; });
                // A placeholder without a given value stays as it stands, braces included. A
                // filled value is appended and not scanned, so braces in a file name are never
                // taken for a placeholder.
                if (value != values.end()) {
                    out += value->value;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

std::string say(msg::Id id, std::initializer_list<Placeholder> values) {
    return sayIn(languageInUse(), id, values);
}

Finding finding(msg::Id id, std::initializer_list<Placeholder> values) {
    // The sentence is fixed now, in the language in use; a later change of language does not
    // reword it.
    return Finding{msg::kCodes[id], say(id, values)};
}

std::vector<std::string> textsOf(const std::vector<Finding>& findings) {
    std::vector<std::string> texts;
    texts.reserve(findings.size());
    for (const Finding& each : findings) texts.push_back(each.text);
    return texts;
}

}  // namespace companion
