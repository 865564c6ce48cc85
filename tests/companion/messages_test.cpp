// The catalogue of what the players' tools say: every language has every message, with the
// English text's placeholders and the names that are never translated; the language is chosen as
// a player's system and a support request name it; and the sentences are filled in as written.
#include "companion/words/messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "companion/settings/scale_reading.h"
#include "companion/words/text_width.h"
#include "tests/support/case_name.h"
#include "tools/settings/access_keys.h"
#include "tools/settings/scale_looks.h"

namespace {

using companion::Language;
namespace msg = companion::msg;

constexpr Language kLanguages[] = {
    Language::en,    Language::fr,     Language::it,     Language::de, Language::esES,
    Language::es419, Language::ptBR,   Language::pl,     Language::ru, Language::ja,
    Language::ko,    Language::zhHans, Language::zhHant,
};

std::multiset<std::string> placeholdersOf(std::string_view text) {
    static const std::regex placeholder(R"(\{[a-zA-Z]+\})");
    std::multiset<std::string> found;
    const std::string copy(text);
    for (auto it = std::sregex_iterator(copy.begin(), copy.end(), placeholder);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
    }
    return found;
}

// Names a translation keeps as they are: files, keys, values, options, and numbers with their
// period. (Keys on the keyboard are the translator's: Ctrl is Strg on a German one.)
const char* const kKeptAsWritten[] = {
    "Dwindler.ini",
    "Dwindler.asi",
    "Dwindler.dll",
    "RDR2.exe",
    "ScriptHookRDR2.dll",
    "dinput8.dll",
    "PedScaleMale",
    "PedScaleFemale",
    "PedScaleAnimals",
    "PlayerScale",
    "[SETTINGS]",
    "TRUE",
    "FALSE",
    "dwindler-check",
    "DwindlerSettings.exe",
    "--install",
    "--json",
    "--set",
    "--find",
    "--remove",
    "--support",
    "--lang",
    "0.8",
    "1.0",
    "0.1",
    "0.05",
    "%USERPROFILE%",
    "DWINDLER_LANG",
    "ZIP",
};

class Catalogue : public ::testing::TestWithParam<Language> {};

TEST_P(Catalogue, HasEveryMessageWithTheSourcesPlaceholdersAndNames) {
    const Language language = GetParam();
    for (std::size_t i = 0; i < msg::kCount; ++i) {
        const auto id = static_cast<msg::Id>(i);
        const std::string_view english = companion::catalogueText(Language::en, id);
        const std::string_view text = companion::catalogueText(language, id);
        EXPECT_TRUE(companion::translated(language, id)) << msg::kCodes[i] << " is not translated";
        EXPECT_EQ(placeholdersOf(text), placeholdersOf(english)) << msg::kCodes[i] << ": " << text;
        for (const char* name : kKeptAsWritten) {
            if (english.find(name) == std::string_view::npos) continue;
            EXPECT_NE(text.find(name), std::string_view::npos)
                << msg::kCodes[i] << " lost " << name << ": " << text;
        }
        // "Enabled" is the key everywhere but on the check box, where it is a word.
        if (id != msg::label_enabled && english.find("Enabled") != std::string_view::npos) {
            EXPECT_NE(text.find("Enabled"), std::string_view::npos)
                << msg::kCodes[i] << ": " << text;
        }
    }
}

std::string nameOf(const ::testing::TestParamInfo<Language>& info) {
    std::string name(companion::languageTag(info.param));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

// The character after the '&' of a caption, in lower case: Alt+M and Alt+m are one key.
char32_t accessKeyOf(std::string_view caption) {
    const std::size_t amp = caption.find('&');
    if (amp == std::string_view::npos || amp + 1 >= caption.size()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(caption[i]); };
    char32_t c = byte(amp + 1);
    if (c >= 0xC0) {
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        c &= 0x3Fu >> (length - 1);
        for (std::size_t k = 2; k <= length; ++k) c = (c << 6) | (byte(amp + k) & 0x3Fu);
    }
    const bool latinUpper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    const bool cyrillicUpper = c >= 0x410 && c <= 0x42F;
    // Latin Extended-A pairs upper with lower; between Ĺ and ň and between Ź and ž the capital
    // comes at the odd code (Polish Ł, Ń, Ź, Ż).
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (latinUpper || cyrillicUpper) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) return oddUpper ? c + (c % 2) : c - (c % 2) + 1;
    return c;
}

TEST(AccessKeyOf, IsTheLetterAfterTheAmpersandInLowerCase) {
    EXPECT_EQ(accessKeyOf("&Men"), U'm');
    EXPECT_EQ(accessKeyOf("Rem&ove"), U'o');
    EXPECT_EQ(accessKeyOf("В&ернуть"), U'е');
    EXPECT_EQ(accessKeyOf("&Женщины"), U'ж');
    EXPECT_EQ(accessKeyOf("&Łódź"), U'ł');
    EXPECT_EQ(accessKeyOf("Przywró&ć"), U'ć');
    EXPECT_EQ(accessKeyOf("&Źle"), U'ź');
    EXPECT_EQ(accessKeyOf("&Élan"), U'é');
    EXPECT_EQ(accessKeyOf("男性(&M)"), U'm');
    EXPECT_EQ(accessKeyOf("Men"), 0U);
}

// Every control of the window that an access key reaches, with its other caption.
std::vector<settings_window::KeyedControl> keyedControls() {
    std::vector<settings_window::KeyedControl> controls(std::begin(settings_window::kKeyedControls),
                                                        std::end(settings_window::kKeyedControls));
    for (const auto& look : settings_window::kScaleLooks)
        controls.push_back({look.label, look.label});
    return controls;
}

TEST_P(Catalogue, GivesEveryControlOfTheWindowAnAccessKeyOfItsOwn) {
    const Language language = GetParam();
    std::map<char32_t, std::string> taken;  // the key, and the caption that has it
    for (const auto& control : keyedControls()) {
        std::set<char32_t> keys;  // a control's two captions may share its key
        for (const msg::Id id : {control.caption, control.otherCaption}) {
            const std::string_view caption = companion::catalogueText(language, id);
            const char32_t key = accessKeyOf(caption);
            EXPECT_NE(key, 0U) << msg::kCodes[id] << " has no access key: " << caption;
            if (key == 0 || !keys.insert(key).second) continue;
            const auto [other, fresh] = taken.emplace(key, caption);
            EXPECT_TRUE(fresh) << caption << " and " << other->second << " share a key";
        }
    }
}

// The captions with an access key that a source file of the settings window gives its controls:
// each msg:: id it names whose English text has one, and the rows' labels when it makes them.
std::set<std::string> keyedCaptionsIn(const std::string& file) {
    std::ifstream in(std::string(DWINDLER_SOURCE_DIR) + "/tools/settings/" + file);
    EXPECT_TRUE(in) << file;
    std::stringstream source;
    source << in.rdbuf();
    const std::string text = source.str();
    std::set<std::string> captions;
    static const std::regex named(R"(msg::([a-z_]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
         it != std::sregex_iterator(); ++it) {
        std::string code = (*it)[1];
        std::replace(code.begin(), code.end(), '_', '-');
        for (std::size_t i = 0; i < msg::kCount; ++i) {
            const auto id = static_cast<msg::Id>(i);
            if (code == msg::kCodes[i] && accessKeyOf(companion::catalogueText(Language::en, id)))
                captions.insert(code);
        }
    }
    if (text.find("kScaleLooks[i].label") != std::string::npos) {
        for (const auto& look : settings_window::kScaleLooks)
            captions.insert(msg::kCodes[look.label]);
    }
    return captions;
}

// The access-key test's list is what the window shows: every caption with an access key that the
// window gives a control is in it, and nothing else.
TEST(AccessKeys, TheTestsListIsTheWindowsControls) {
    std::set<std::string> listed;
    for (const auto& control : keyedControls()) {
        listed.insert(msg::kCodes[control.caption]);
        listed.insert(msg::kCodes[control.otherCaption]);
    }
    std::set<std::string> given;
    for (const char* file : {"window.cpp", "controls.cpp", "game_folder_row.cpp",
                             "plugin_change.cpp", "window_show.cpp", "help_copy.cpp"}) {
        given.merge(keyedCaptionsIn(file));
    }
    EXPECT_EQ(given, listed);
    // The Repair list's OK and Cancel take Enter and Esc: no control of it has an access key.
    EXPECT_EQ(keyedCaptionsIn("repair_dialog.cpp"), std::set<std::string>{});
}

// The messages that may read as in English: marks a language may share with it. Every other
// message says something in the language's own words, with the names inside it.
const std::set<std::string_view> kNamesAlike = {"list-separator", "button-ok"};

TEST_P(Catalogue, SaysEveryMessageInItsOwnWordsNotInEnglish) {
    const Language language = GetParam();
    if (language == Language::en) return;
    for (std::size_t i = 0; i < msg::kCount; ++i) {
        const auto id = static_cast<msg::Id>(i);
        if (kNamesAlike.count(msg::kCodes[i])) continue;
        EXPECT_NE(companion::catalogueText(language, id),
                  companion::catalogueText(Language::en, id))
            << msg::kCodes[i] << " is the English text";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Catalogue, ::testing::ValuesIn(kLanguages), nameOf);

// French puts a no-break space (U+00A0) before : ; ? ! and inside « »: an ordinary space there
// would let a line begin with the mark.
TEST(Catalogue, FrenchHasNoOrdinarySpaceBeforeItsDoubleMarks) {
    static const std::regex ordinary(R"( [:;?!]| »|« )");
    for (std::size_t i = 0; i < msg::kCount; ++i) {
        const std::string text(companion::catalogueText(Language::fr, static_cast<msg::Id>(i)));
        EXPECT_FALSE(std::regex_search(text, ordinary)) << msg::kCodes[i] << ": " << text;
    }
}

// No sentence is built from pieces of others: a placeholder takes a value (a name, a number, a
// path, a key), never a catalogue message, which a translation could not inflect or move. The
// watch runs through every test of this program, and any message filled into another fails it.
class NoFragments : public ::testing::Environment {
  public:
    void SetUp() override { companion::watchForFragments(true); }
    void TearDown() override {
        for (const msg::Id id : companion::fragmentsFilledIn()) {
            ADD_FAILURE() << msg::kCodes[id] << " was filled into another message";
        }
        companion::watchForFragments(false);
    }
};

[[maybe_unused]] ::testing::Environment* const kNoFragments =
    ::testing::AddGlobalTestEnvironment(new NoFragments);

TEST(NoFragments, SeesAMessageFilledIntoAnother) {
    companion::watchForFragments(true);
    companion::sayIn(Language::de, msg::heading_settings_file,
                     {{"file", companion::sayIn(Language::de, msg::game_not_running)}});
    companion::sayIn(Language::en, msg::heading_versions,
                     {{"versions", companion::sayIn(Language::en, msg::version_built,
                                                    {{"date", "2026-12-17"}})}});
    companion::sayIn(Language::en, msg::heading_settings_file, {{"file", "C:\\Dwindler.ini"}});
    EXPECT_THAT(companion::fragmentsFilledIn(),
                ::testing::ElementsAre(msg::game_not_running, msg::version_built));
    companion::watchForFragments(true);  // as the environment left it, emptied
}

// Whole messages shown one after another, or a line each, are not fragments: each is a sentence
// of its own. The same message put into another's placeholder is one.
TEST(NoFragments, TellsSentencesSideBySideFromOneFilledIn) {
    companion::watchForFragments(true);
    const std::string repair = companion::sayIn(Language::fr, msg::repair_byte_order_mark);
    const std::string written =
        companion::sayIn(Language::fr, msg::window_wrote, {{"values", "PlayerScale=1.0"}});
    const std::string shown = companion::sentences(written, repair) + "\n" +
                              companion::sayIn(Language::fr, msg::find_host_here) + "\n";
    EXPECT_THAT(companion::fragmentsFilledIn(), ::testing::IsEmpty()) << shown;
    companion::sayIn(Language::fr, msg::window_wrote, {{"values", repair}});
    companion::sayIn(Language::ko, msg::window_wrote,
                     {{"values", companion::sayIn(Language::ko, msg::write_is_folder,
                                                  {{"file", "Dwindler.ini"}})}});
    // Words between the placeholders tell a message whose text begins and ends with them.
    companion::sayIn(Language::en, msg::window_wrote,
                     {{"values", companion::sayIn(Language::en, msg::write_failed,
                                                  {{"file", "Dwindler.ini"},
                                                   {"reason", "Disk quota exceeded"}})}});
    EXPECT_THAT(companion::fragmentsFilledIn(),
                ::testing::ElementsAre(msg::repair_byte_order_mark, msg::write_is_folder,
                                       msg::write_failed));
    companion::watchForFragments(true);  // as the environment left it, emptied
}

TEST(Catalogue, CodesAreTheIdsAndDistinct) {
    std::set<std::string> codes;
    for (const char* code : msg::kCodes) EXPECT_TRUE(codes.insert(code).second) << code;
    EXPECT_STREQ(msg::kCodes[msg::scale_decimal_comma], "scale-decimal-comma");
    const companion::Finding found = companion::finding(msg::game_not_running);
    EXPECT_EQ(found, (companion::Finding{"game-not-running", "RDR2.exe is not running."}));
}

struct TagCase {
    const char* tag;
    std::optional<Language> language;
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << '"' << c.tag << '"'; }

class LanguageOfTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(LanguageOfTag, MatchesTheGamesLanguages) {
    EXPECT_EQ(companion::languageOfTag(GetParam().tag), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Tags, LanguageOfTag,
    ::testing::Values(
        // The table's own tags, in any case, with _ for - (POSIX), a code set and a modifier.
        TagCase{"en", Language::en}, TagCase{"EN", Language::en}, TagCase{"en-US", Language::en},
        TagCase{"en_GB.UTF-8", Language::en}, TagCase{"fr-FR", Language::fr},
        TagCase{"fr-CA", Language::fr}, TagCase{"it-CH", Language::it},
        TagCase{"de_DE@euro", Language::de}, TagCase{"de-AT", Language::de},
        TagCase{"pl_PL.UTF-8", Language::pl}, TagCase{"ru-RU", Language::ru},
        TagCase{"ja-JP", Language::ja}, TagCase{"ko_KR.UTF-8", Language::ko},
        // Spanish: Spain's, and every other region's that of Latin America.
        TagCase{"es", Language::esES}, TagCase{"es-ES", Language::esES},
        TagCase{"es_ES.UTF-8", Language::esES}, TagCase{"es-MX", Language::es419},
        TagCase{"es-419", Language::es419}, TagCase{"es_AR", Language::es419},
        TagCase{"es-US", Language::es419},
        // Portuguese: the game's is Brazil's.
        TagCase{"pt-BR", Language::ptBR}, TagCase{"pt-PT", Language::ptBR},
        TagCase{"pt", Language::ptBR},
        // Chinese: simplified in mainland China and Singapore, traditional in Taiwan, Hong Kong
        // and Macao.
        TagCase{"zh-Hans", Language::zhHans}, TagCase{"zh-CN", Language::zhHans},
        TagCase{"zh-SG", Language::zhHans}, TagCase{"zh_CN.UTF-8", Language::zhHans},
        TagCase{"zh", Language::zhHans}, TagCase{"zh-Hans-HK", Language::zhHans},
        TagCase{"zh-Hant", Language::zhHant}, TagCase{"ZH-hant", Language::zhHant},
        TagCase{"zh-TW", Language::zhHant}, TagCase{"zh-HK", Language::zhHant},
        TagCase{"zh-MO", Language::zhHant}, TagCase{"zh_TW.UTF-8", Language::zhHant},
        TagCase{"zh-Hant-TW", Language::zhHant},
        // Languages the game has no text in, and the POSIX locale.
        TagCase{"nl-NL", std::nullopt}, TagCase{"C", std::nullopt},
        TagCase{"C.UTF-8", std::nullopt}, TagCase{"POSIX", std::nullopt}, TagCase{"", std::nullopt},
        TagCase{"english", std::nullopt}, TagCase{"ukr", std::nullopt}));

TEST(FirstKnownLanguage, TakesTheFirstTheGameHasElseEnglish) {
    EXPECT_EQ(companion::firstKnownLanguage({"nl-NL", "sv", "de-DE", "fr-FR"}), Language::de);
    EXPECT_EQ(companion::firstKnownLanguage({"nl-NL"}), Language::en);
    EXPECT_EQ(companion::firstKnownLanguage({}), Language::en);
}

// The environment as a player's shell has it: set for one case, then as it was.
class Environment {
  public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    void set(const std::string& name, const char* value) {
        if (saved_.find(name) == saved_.end()) {
            const char* now = std::getenv(name.c_str());
            saved_[name] = now ? std::optional<std::string>(now) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value, 1);
        } else {
            unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

struct ChoiceCase {
    const char* name;
    const char* lang;  // --lang TAG
    const char* dwindlerLang;
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lcMessages;
    const char* lang_;  // LANG
    Language chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChooseLanguage : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLanguage, FollowsTheOptionTheVariableThenTheSystem) {
    const ChoiceCase& c = GetParam();
    Environment environment;
    environment.set("DWINDLER_LANG", c.dwindlerLang);
    environment.set("LANGUAGE", c.language);
    environment.set("LC_ALL", c.lcAll);
    environment.set("LC_MESSAGES", c.lcMessages);
    environment.set("LANG", c.lang_);
    EXPECT_EQ(companion::chooseLanguage(c.lang), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseLanguage,
    ::testing::Values(ChoiceCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 Language::en},
                      ChoiceCase{"LangAlone", nullptr, nullptr, nullptr, nullptr, nullptr,
                                 "pt_PT.UTF-8", Language::ptBR},
                      ChoiceCase{"TheCLocale", nullptr, nullptr, nullptr, nullptr, nullptr,
                                 "C.UTF-8", Language::en},
                      ChoiceCase{"MessagesBeforeLang", nullptr, nullptr, nullptr, nullptr,
                                 "ja_JP.UTF-8", "de_DE.UTF-8", Language::ja},
                      ChoiceCase{"AllBeforeMessages", nullptr, nullptr, nullptr, "ru_RU.UTF-8",
                                 "ja_JP.UTF-8", "de_DE.UTF-8", Language::ru},
                      ChoiceCase{"EmptyVariablesAreSkipped", nullptr, nullptr, "", "", "",
                                 "ko_KR.UTF-8", Language::ko},
                      ChoiceCase{"LanguageListFirst", nullptr, nullptr, "nl:fr_CA:de",
                                 "ru_RU.UTF-8", nullptr, nullptr, Language::fr},
                      ChoiceCase{"LanguageListOfNoneOfOursFallsToTheLocale", nullptr, nullptr,
                                 "nl:sv", nullptr, nullptr, "zh_TW.UTF-8", Language::zhHant},
                      ChoiceCase{"VariableOverTheSystem", nullptr, "es-MX", "fr", nullptr, nullptr,
                                 "de_DE.UTF-8", Language::es419},
                      ChoiceCase{"OptionOverTheVariable", "pl", "es-MX", nullptr, nullptr, nullptr,
                                 "de_DE.UTF-8", Language::pl},
                      ChoiceCase{"UnknownOptionGivesWayToTheVariable", "xx", "it", nullptr, nullptr,
                                 nullptr, "de_DE.UTF-8", Language::it},
                      ChoiceCase{"UnknownVariableGivesWayToTheSystem", nullptr, "klingon", nullptr,
                                 nullptr, nullptr, "de_DE.UTF-8", Language::de},
                      // A modifier after the territory: Spain's Spanish still.
                      ChoiceCase{"LocaleWithAModifier", nullptr, nullptr, nullptr, nullptr, nullptr,
                                 "es_ES@euro", Language::esES},
                      // The first variable set decides, even for a language not ours: the
                      // rest are not looked at.
                      ChoiceCase{"TheCLocaleInLcAllDecides", nullptr, nullptr, nullptr, "C",
                                 nullptr, "de_DE.UTF-8", Language::en},
                      ChoiceCase{"ALanguageNotOursInLcAllDecides", nullptr, nullptr, nullptr,
                                 "nl_NL.UTF-8", nullptr, "de_DE.UTF-8", Language::en}));

TEST(Say, FillsEachPlaceholderOnceAndNeverAgainInsideAValue) {
    EXPECT_EQ(
        companion::sayIn(Language::en, msg::scale_text_after,
                         {{"key", "PedScaleMale"}, {"text", "\"{value}\""}, {"value", "0.8"}}),
        "PedScaleMale is \"{value}\": the text after the number is ignored, so it reads as "
        "0.8.");
    EXPECT_EQ(companion::sayIn(Language::de, msg::game_not_running), "RDR2.exe läuft nicht.");
    // A placeholder given no value stays as written, for the developer to see.
    EXPECT_EQ(companion::sayIn(Language::en, msg::heading_settings_file), "Settings file: {file}");
}

TEST(Say, SpeaksTheLanguageInUse) {
    companion::useLanguage(Language::ru);
    const std::string russian = companion::say(msg::no_problems);
    companion::useLanguage(Language::en);
    EXPECT_EQ(russian, "Проблем не найдено.");
    EXPECT_EQ(companion::say(msg::no_problems), "No problems found.");
}

// The help-request text in English on one thread while the others speak the player's language;
// a nested choice gives way to the outer one as it ends, and the language in use comes back.
TEST(Say, SpeaksTheLanguageOfThisThreadOnItAlone) {
    companion::useLanguage(Language::de);
    std::string english, nested, afterNested, otherThread, after;
    {
        const companion::LanguageOfThisThread speaking(Language::en);
        english = companion::say(msg::support_wine_no);
        {
            const companion::LanguageOfThisThread inner(Language::ja);
            nested = companion::say(msg::support_wine_no);
        }
        afterNested = companion::say(msg::support_wine_no);
        std::thread([&] { otherThread = companion::say(msg::support_wine_no); }).join();
    }
    after = companion::say(msg::support_wine_no);
    companion::useLanguage(Language::en);
    EXPECT_EQ(english, "Wine or Proton: no");
    EXPECT_EQ(nested, "Wine または Proton：いいえ");
    EXPECT_EQ(afterNested, "Wine or Proton: no");
    EXPECT_EQ(otherThread, "Wine oder Proton: nein");
    EXPECT_EQ(after, "Wine oder Proton: nein");
}

struct SentencesCase {
    const char* first;
    const char* second;
    const char* joined;
};

void PrintTo(const SentencesCase& c, std::ostream* out) { *out << c.first << '|' << c.second; }

class Sentences : public ::testing::TestWithParam<SentencesCase> {};

TEST_P(Sentences, TakeASpaceUnlessAWideFullStopEndsTheFirst) {
    EXPECT_EQ(companion::sentences(GetParam().first, GetParam().second), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, Sentences,
    ::testing::Values(SentencesCase{"It is off.", "Write TRUE.", "It is off. Write TRUE."},
                      SentencesCase{"插件是关闭的。", "请写成 TRUE。",
                                    "插件是关闭的。请写成 TRUE。"},
                      SentencesCase{"それでも？", "はい。", "それでも？はい。"},
                      SentencesCase{"Вы уверены?", "Да.", "Вы уверены? Да."},
                      SentencesCase{"", "Only.", "Only."}, SentencesCase{"Only.", "", "Only."}));

struct WidthCase {
    const char* text;
    std::size_t columns;
};

void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.text; }

class DisplayWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(DisplayWidth, CountsWideCharactersTwice) {
    EXPECT_EQ(companion::displayWidth(GetParam().text), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayWidth,
    ::testing::Values(WidthCase{"", 0}, WidthCase{"Dwindler.ini", 12}, WidthCase{"Größe", 5},
                      WidthCase{"выкл.", 5}, WidthCase{"诊断：", 6}, WidthCase{"オン", 4},
                      WidthCase{"켜짐", 4}, WidthCase{"读到 \"0,8\"", 10},
                      // A byte that begins no character counts one column, never none.
                      WidthCase{"\xE8\xAF", 2}, WidthCase{"a\x80z", 3}));

}  // namespace

namespace {

struct WrapCase {
    const char* name;
    const char* text;
    std::size_t width;
    const char* wrapped;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class WrapText : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapText, BreaksOnlyWhereACopyOrAReaderAllows) {
    EXPECT_EQ(companion::wrapText(GetParam().text, GetParam().width), GetParam().wrapped);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapText,
    ::testing::Values(
        // French: the no-break space keeps the colon on the word's line.
        WrapCase{"NoBreakSpaceBeforeAColon", "aaaa bbbb\u00A0: cccc", 10,
                 "aaaa\n  bbbb\u00A0:\n  cccc"},
        WrapCase{"QuotedPathWhole", "put it there with \"D:\\Games\\Red Dead Redemption 2\".", 30,
                 "put it there with\n  \"D:\\Games\\Red Dead Redemption 2\"."},
        WrapCase{"CommandWhole",
                 "or put the plug-in there with dwindler-check --install \"D:\\Red Dead\".", 40,
                 "or put the plug-in there with\n  dwindler-check --install \"D:\\Red Dead\"."},
        WrapCase{"CommandWholeInChinese",
                 "或用 dwindler-check --install \"D:\\遊戲\\Red Dead\" 安裝。", 30,
                 "或用\n  dwindler-check --install \"D:\\遊戲\\Red Dead\"\n  安裝。"},
        // An option's value is the command's too, quoted or not.
        WrapCase{"OptionValueWithItsCommand",
                 "Для этого выполните одну из команд: dwindler-check --set PlayerScale=1.0", 60,
                 "Для этого выполните одну из команд:\n  dwindler-check --set PlayerScale=1.0"},
        WrapCase{"UnquotedFolderWithItsCommand", "or run dwindler-check --install D:\\RDR2 there",
                 30, "or run\n  dwindler-check --install D:\\RDR2\n  there"},
        // A command's next word is not its argument: the line breaks there as anywhere.
        WrapCase{"AfterACommand", "run dwindler-check in the game folder", 20,
                 "run dwindler-check\n  in the game folder"},
        // A quote that nothing closes does not hold the rest of the line together.
        WrapCase{"UnclosedQuote", "a \"b c d e f", 5, "a \"b\n  c d\n  e f"}),
    test_support::CaseName());

struct PrintableCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* out) { *out << c.name; }

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, ShowsLettersAndEscapesOnlyWhatIsNoCharacter) {
    EXPECT_EQ(companion::printable(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    ::testing::Values(
        PrintableCase{"RussianFolder", "/home/u/Игры/RDR2/Dwindler.ini",
                      "/home/u/Игры/RDR2/Dwindler.ini"},
        PrintableCase{"ChineseAndPolish", "D:\\遊戲\\Gry łatwe", "D:\\遊戲\\Gry łatwe"},
        PrintableCase{"FourByteCharacter", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        PrintableCase{"StrayContinuationByte", "a\x80z", "a\\x80z"},
        PrintableCase{"CutShort", "0,8\xD0", "0,8\\xD0"},
        PrintableCase{"OverlongSlash", "\xC0\xAF", "\\xC0\\xAF"},
        PrintableCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        PrintableCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        PrintableCase{"ControlCharacters", std::string("tab\there\x7F", 9) + std::string(1, '\0'),
                      "tab\\x09here\\x7F\\x00"}),
    test_support::CaseName());

}  // namespace
