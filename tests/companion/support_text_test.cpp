// The help-request text: the profile folder hidden in every spelling Windows takes for it, and
// the sentence that names the game folders found when the checker runs outside one.
#include "companion/support_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "companion/game_find.h"
#include "companion/scale_reading.h"
#include "tests/support/case_name.h"

namespace {

struct HiddenCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

const HiddenCase kHiddenCases[] = {
    {"FolderInside", "Game folder: C:\\Users\\Alice\\Games\\RDR2\n",
     "Game folder: %USERPROFILE%\\Games\\RDR2\n"},
    {"TheProfileItself", "Settings file: C:\\Users\\Alice\n", "Settings file: %USERPROFILE%\n"},
    {"OtherCaseAndSlashes", "c:/USERS/alice/Games and C:\\Users\\ALICE\\x",
     "%USERPROFILE%/Games and %USERPROFILE%\\x"},
    {"ALongerNameIsAnotherAccount", "C:\\Users\\Alice2\\Games", "C:\\Users\\Alice2\\Games"},
    {"EndsASentence", "not in C:\\Users\\Alice.", "not in %USERPROFILE%."},
    {"InParentheses", "(C:\\Users\\Alice)", "(%USERPROFILE%)"},
    {"NothingToHide", "D:\\Games\\RDR2", "D:\\Games\\RDR2"},
    {"Utf8AccountName", "C:\\Users\\Ærøskøbing\\Games", "%USERPROFILE%\\Games"},
    // Letters beyond ASCII in another case, as Windows takes them for the same folder.
    {"Utf8InAnotherCase", "c:/users/ÆRØSKØBING/Games", "%USERPROFILE%/Games"},
    {"FollowedByAQuestionMark", "C:\\Users\\Alice?", "%USERPROFILE%?"},
    {"FollowedByAParenthesis", "C:\\Users\\Alice(1)", "%USERPROFILE%(1)"},
    {"FollowedByACarriageReturn", "C:\\Users\\Alice\r\n", "%USERPROFILE%\r\n"},
    {"FollowedByAKoreanParticle", "C:\\Users\\Alice에 있습니다", "%USERPROFILE%에 있습니다"},
    {"AnUnderscoreIsAnotherAccount", "C:\\Users\\Alice_old", "C:\\Users\\Alice_old"},
};

class ProfileHidden : public testing::TestWithParam<HiddenCase> {};

TEST_P(ProfileHidden, InEverySpelling) {
    const std::string profile = std::string(GetParam().name).starts_with("Utf8")
                                    ? "C:\\Users\\Ærøskøbing\\"
                                    : "C:\\Users\\Alice";
    EXPECT_EQ(companion::withProfileHidden(GetParam().text, profile, "%USERPROFILE%"),
              GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, ProfileHidden, testing::ValuesIn(kHiddenCases),
                         test_support::CaseName{});

// Account names in Cyrillic, Greek and Latin with accents, in any case; a name that goes on in
// ASCII letters or digits is another account's.
TEST(ProfileHidden, ComparesLettersOfEveryScriptWithoutCase) {
    const struct {
        const char* profile;
        const char* text;
        const char* shown;
    } cases[] = {
        {"C:\\Users\\Иван Петров", "c:\\USERS\\иван петров\\Games", "%USERPROFILE%\\Games"},
        {"C:\\Users\\иван", "C:\\Users\\ИВАН\\x и C:\\Users\\Иван2",
         "%USERPROFILE%\\x и C:\\Users\\Иван2"},
        {"C:\\Users\\Ёлка", "C:\\Users\\ёлка.", "%USERPROFILE%."},
        {"C:\\Users\\Ωmega", "C:\\Users\\ωMEGA\\x", "%USERPROFILE%\\x"},
        {"C:\\Users\\Łukasz Żółć", "C:\\Users\\łukasz żÓŁĆ\\x", "%USERPROFILE%\\x"},
        {"C:\\Users\\Øystein", "C:\\Users\\øYSTEIN", "%USERPROFILE%"},
        // Another letter, however alike: not the profile.
        {"C:\\Users\\Ivan", "C:\\Users\\Іvan\\x", "C:\\Users\\Іvan\\x"},
        // A byte that is no UTF-8 character matches only itself.
        {"C:\\Users\\A\xff", "C:\\Users\\a\xff\\x C:\\Users\\a\xfe",
         "%USERPROFILE%\\x C:\\Users\\a\xfe"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(companion::withProfileHidden(c.text, c.profile, "%USERPROFILE%"), c.shown)
            << c.text;
    }
}

#ifdef _WIN32
const std::string kProfileShownAs = "%USERPROFILE%";
#else
const std::string kProfileShownAs = "~";
#endif

// Under Wine or Proton, the Linux home folder too, in both its spellings; elsewhere only the
// profile.
TEST(FoldersToHide, UnderWineHoldTheLinuxHome) {
    const std::string text =
        "Game folder: Z:\\home\\deck\\.steam\\steam\\steamapps\\common\\RDR2\n"
        "Loader: /home/deck/games/dinput8.dll\nSettings: C:\\users\\deck\\x\n"
        "Other: Z:\\home\\decker\\x";
    EXPECT_EQ(companion::withFoldersHidden(
                  text, companion::foldersToHide("C:\\users\\deck", "deck", true)),
              "Game folder: ~\\.steam\\steam\\steamapps\\common\\RDR2\n"
              "Loader: ~/games/dinput8.dll\nSettings: " +
                  kProfileShownAs + "\\x\nOther: Z:\\home\\decker\\x");
    EXPECT_EQ(companion::foldersToHide("C:\\users\\deck", "deck", false).size(), 1u);
}

// The block as pasted: the account's folder hidden by supportTextHere itself, in the game folder
// and in the sentence on a missing settings file, with a name outside ASCII.
TEST(SupportTextHere, HidesTheHomeFolder) {
    const char* before = std::getenv("HOME");
    const std::string saved = before ? before : "";
    ::setenv("HOME", "/home/Иван Петров", 1);
    companion::SupportFacts facts;
    facts.tool = "dwindler-check 1.2.3";
    facts.gameFolder = "/home/Иван Петров/Games/RDR2";
    facts.report = companion::checkSettings("/nonexistent/Dwindler.ini",
                                            "/home/ИВАН ПЕТРОВ/Games/RDR2/Dwindler.ini");
    const std::string text = companion::supportTextHere(facts);
    if (before) {
        ::setenv("HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
    EXPECT_EQ(text.find("Иван"), std::string::npos) << text;
    EXPECT_EQ(text.find("ИВАН"), std::string::npos) << text;
    EXPECT_EQ(text.find("\\x"), std::string::npos) << text;
    EXPECT_NE(text.find("Game folder: ~/Games/RDR2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("There is no settings file at ~/Games/RDR2/Dwindler.ini"),
              std::string::npos)
        << text;
}

// A name as a person reads it: its characters in any script as they are; what is no UTF-8
// character, or a control character, as \xNN.
TEST(PrintableName, KeepsCharactersAndEscapesTheRest) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Søren\\Игры\\ゲーム", "Søren\\Игры\\ゲーム"},
        {"cut\xC3", "cut\\xC3"},
        {"overlong\xC0\xAF", "overlong\\xC0\\xAF"},
        {"overlong\xE0\x80\xAF", "overlong\\xE0\\x80\\xAF"},
        {"surrogate\xED\xA0\x80", "surrogate\\xED\\xA0\\x80"},
        {"beyond\xF4\x90\x80\x80", "beyond\\xF4\\x90\\x80\\x80"},
        {"emoji\xF0\x9F\x98\x80", "emoji\xF0\x9F\x98\x80"},
        {"notcontinued\xC3(", "notcontinued\\xC3("},
        {"control\x7F\xC2\x85", "control\\x7F\\xC2\\x85"},
    };
    for (const auto& c : cases) EXPECT_EQ(companion::printableName(c.name), c.shown) << c.shown;
}

TEST(ProfileHidden, ADriveRootOrNothingHidesNothing) {
    const std::string text = "C:\\Games\\RDR2";
    EXPECT_EQ(companion::withProfileHidden(text, "C:\\", "%USERPROFILE%"), text);
    EXPECT_EQ(companion::withProfileHidden(text, "", "%USERPROFILE%"), text);
    // The shortest profile folder there is, a one-letter account on a drive's root, is hidden.
    EXPECT_EQ(companion::withProfileHidden("C:\\A\\Games", "C:\\A", "%USERPROFILE%"),
              "%USERPROFILE%\\Games");
}

// The loaders' line only where there is a loader to name.
TEST(SupportText, HoldsTheFactsInOrder) {
    const struct {
        std::vector<std::string> loaders;
        const char* line;
    } cases[] = {{{"dinput8.dll", "version.dll"}, ".asi loaders: dinput8.dll, version.dll\n"},
                 {{}, ""}};
    for (const auto& c : cases) {
        companion::SupportFacts facts;
        facts.tool = "dwindler-check 1.2.3";
        facts.wine = true;
        facts.gameFolder = "D:\\Games\\RDR2";
        facts.report =
            companion::checkSettings("/nonexistent/Dwindler.ini", "D:\\Games\\RDR2\\Dwindler.ini");
        facts.report.around.install.checked = true;
        facts.report.around.install.loaders = c.loaders;
        const std::string text = companion::supportText(facts);
        const std::string start =
            "Dwindler help request (dwindler-check 1.2.3)\nWine or Proton: yes\nNo install of Red "
            "Dead Redemption 2 was found: neither Steam, the Rockstar Games Launcher nor the Epic "
            "Games Store names a folder that holds RDR2.exe, and the game is not running.\nGame "
            "folder: D:\\Games\\RDR2\n" +
            std::string(c.line) + "Settings file: D:\\Games\\RDR2\\Dwindler.ini\n";
        EXPECT_EQ(text.substr(0, start.size()), start) << c.line;
    }
}

TEST(GameElsewhere, NamesEachFolderAndItsStores) {
    using companion::Store;
    EXPECT_FALSE(companion::gameElsewhereSentence({}));
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/Games/RDR2", {Store::Steam}}}),
              (companion::Finding{
                  "game-elsewhere",
                  "RDR2.exe is not here: the game is in D:/Games/RDR2 (Steam). Run dwindler-check "
                  "there, or put the plug-in there with dwindler-check --install "
                  "\"D:/Games/RDR2\"."}));
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/A", {Store::Steam, Store::Running}},
                                                {"E:/B", {Store::Epic}},
                                                {"F:/C", {Store::Rockstar}}}),
              (companion::Finding{
                  "game-elsewhere-several",
                  "RDR2.exe is not here: the game is in these folders: D:/A (Steam, running now); "
                  "E:/B (Epic Games Store); F:/C (Rockstar Games Launcher). Run dwindler-check in "
                  "one of them, or put the plug-in there with dwindler-check --install "
                  "\"D:/A\"."}));
    // A drive's root: the command's backslash doubled, so that the quote still closes.
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:\\", {Store::Steam}}}),
              (companion::Finding{"game-elsewhere",
                                  "RDR2.exe is not here: the game is in D:\\ (Steam). Run "
                                  "dwindler-check there, or put the plug-in there with "
                                  "dwindler-check --install \"D:\\\\\"."}));
    EXPECT_EQ(
        companion::gameElsewhereSentence({{"E:\\Игры\\", {Store::Epic}}, {"F:\\", {Store::Steam}}})
            ->text.ends_with("dwindler-check --install \"E:\\Игры\\\\\"."),
        true);
}

}  // namespace

namespace {

TEST(VersionsLine, ShowsThePiecesSideBySide) {
    companion::InstallReport install;
    install.checked = install.game = install.scriptHost = true;
    install.gameVersion.version = std::array<std::uint16_t, 4>{1, 0, 1491, 50};
    install.scriptHostVersion.builtAt = 1572998400;
    EXPECT_EQ(companion::surroundingsAsText(install, {}),
              "Versions (this folder): RDR2.exe 1.0.1491.50, ScriptHookRDR2.dll built "
              "2019-11-06.\n  - A game update stops ScriptHookRDR2 from working until the script "
              "host is updated itself: after one, get its newest version.\n");
    install.scriptHost = false;  // no script host: nothing to say of updates
    EXPECT_EQ(companion::surroundingsAsText(install, {}),
              "Versions (this folder): RDR2.exe 1.0.1491.50.\n");
    install.gameVersion = {};  // no piece told its version: no line
    EXPECT_EQ(companion::surroundingsAsText(install, {}), "");
}

}  // namespace
