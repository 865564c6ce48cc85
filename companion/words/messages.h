// What the players' tools say, in the player's language: every sentence, label and note comes
// from one catalogue (companion/messages/), by message id, with named placeholders such as
// {file} or {key}. The JSON output and the keys, values and file names never change language.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "messages_table.h"

namespace companion {

// The game's own text languages, English (the catalogue's source) first.
enum class Language : unsigned char {
    en,
    fr,
    it,
    de,
    esES,
    es419,
    ptBR,
    pl,
    ru,
    ja,
    ko,
    zhHans,
    zhHant,
};
inline constexpr std::size_t kLanguageCount = 13;

// "en", "es-419", "zh-Hans": the tag a player or a test names the language with.
std::string_view languageTag(Language language);

// The tags of every language, as a list for a person: "en, fr, it, ...".
std::string languageTags();

// The language a tag stands for, as Windows (es-MX, zh-TW), POSIX (pt_PT.UTF-8, de_DE@euro)
// and people (ES-es, zh-hans) write it: the table's own tags, and the nearest language for the
// others (es-MX to es-419, pt-PT to pt-BR, zh-SG to zh-Hans, zh-HK to zh-Hant, fr-CA to fr).
// Nothing for a language the game has no text in, and for "C" and "POSIX".
std::optional<Language> languageOfTag(std::string_view tag);

// The first of the preferred tags that names one of the languages; English when none does.
Language firstKnownLanguage(const std::vector<std::string>& preferred);

// The user's display languages, most preferred first: on Windows the system's list; elsewhere
// LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG, as gettext takes them.
std::vector<std::string> userLanguageTags();

// The language the tools speak: `chosen` (a --lang TAG) or else DWINDLER_LANG when either
// names a language, else the user's display language. A tag that names none is skipped.
Language chooseLanguage(const char* chosen);

// The language every sentence is said in from now on (English until one is chosen). Set once at
// start, before any thread that says something starts.
void useLanguage(Language language);
// The language this thread says sentences in: its own while a LanguageOfThisThread lives, else
// the one in use.
Language languageInUse();

// While it lives, the thread that made it says every sentence in `language`, and the others go
// on in theirs: the settings window makes its help-request text in English on its own thread
// while the window speaks the player's language.
class LanguageOfThisThread {
  public:
    explicit LanguageOfThisThread(Language language);
    ~LanguageOfThisThread();
    LanguageOfThisThread(const LanguageOfThisThread&) = delete;
    LanguageOfThisThread& operator=(const LanguageOfThisThread&) = delete;

  private:
    std::optional<Language> before_;
};

// A placeholder's value: {name} in the message is replaced by `value`.
struct Placeholder {
    std::string_view name;
    std::string value;
};

// The message in the language in use, or in `language`, with its placeholders filled. A message
// not translated yet is said in English.
std::string say(msg::Id id, std::initializer_list<Placeholder> values = {});
std::string sayIn(Language language, msg::Id id, std::initializer_list<Placeholder> values = {});

// Two sentences one after the other: a space between them, but none after a full stop of
// Chinese or Japanese (。), which takes the space itself. Either may be empty.
std::string sentences(const std::string& first, const std::string& second);

// A watch for sentences built from fragments: while on, every placeholder filled with a
// catalogue message (rather than a value: a name, a number, a path, a key) is noted, since no
// translation can inflect or reorder a piece put into it. Off in the tools; tests turn it on.
void watchForFragments(bool on);
// The messages seen filled into another since the watch was turned on.
std::vector<msg::Id> fragmentsFilledIn();

// Whether the catalogue has the message in that language (not falling back to English).
bool translated(Language language, msg::Id id);

// The message's text as the catalogue holds it, placeholders unfilled; English when missing.
std::string_view catalogueText(Language language, msg::Id id);

// One finding of a report: the sentence for a person and the message's id, as a machine code
// that tools match instead of the sentence.
struct Finding {
    std::string code;
    std::string text;
    bool operator==(const Finding&) const = default;
};

// "code: text", for a person reading a failed test or a log.
inline std::ostream& operator<<(std::ostream& out, const Finding& each) {
    return out << each.code << ": " << each.text;
}

Finding finding(msg::Id id, std::initializer_list<Placeholder> values = {});

// The texts alone.
std::vector<std::string> textsOf(const std::vector<Finding>& findings);

}  // namespace companion
