// The help-request text: the profile folder hidden in every spelling Windows takes for it, and
// the sentence that names the game folders found when the checker runs outside one.
#include "companion/words/support_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "companion/install/game_find.h"
#include "companion/settings/scale_reading.h"
#include "tests/support/case_name.h"
#include "tests/support/home_folder.h"
#include "tests/support/temp_folder.h"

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
    EXPECT_EQ(companion::gameElsewhereSentence(
                  {{"D:/A", {Store::Steam}}, {"E:/B", {Store::Epic}}, {"F:/C", {Store::Rockstar}}}),
              (companion::Finding{
                  "game-elsewhere-several",
                  "RDR2.exe is not here: the game is in these folders: D:/A (Steam); "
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

// A game running from a folder is told by a sentence of its own, under the same code: no word
// for it goes into another sentence.
TEST(GameElsewhere, SaysWhereTheGameRunsInWholeSentences) {
    using companion::Store;
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/Games/RDR2", {Store::Running}}}),
              (companion::Finding{
                  "game-elsewhere",
                  "RDR2.exe is not here: the game is running from D:/Games/RDR2. Run "
                  "dwindler-check there, or put the plug-in there with dwindler-check --install "
                  "\"D:/Games/RDR2\"."}));
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/Games/RDR2", {Store::Steam, Store::Running}}}),
              (companion::Finding{
                  "game-elsewhere",
                  "RDR2.exe is not here: the game is in D:/Games/RDR2 (Steam) and is running from "
                  "there. Run dwindler-check there, or put the plug-in there with dwindler-check "
                  "--install \"D:/Games/RDR2\"."}));
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/A", {Store::Steam}},
                                                {"E:/B", {Store::Epic, Store::Running}},
                                                {"F:/C", {Store::Running}}}),
              (companion::Finding{
                  "game-elsewhere-several",
                  "RDR2.exe is not here: the game is in these folders: D:/A (Steam); E:/B (Epic "
                  "Games Store); F:/C. It is running from E:/B. Run dwindler-check in one of "
                  "them, or put the plug-in there with dwindler-check --install \"D:/A\"."}));
    const companion::LanguageOfThisThread german(companion::Language::de);
    EXPECT_EQ(companion::gameElsewhereSentence({{"D:/Spiele", {Store::Epic, Store::Running}}}),
              (companion::Finding{
                  "game-elsewhere",
                  "RDR2.exe ist nicht hier: Das Spiel liegt in D:/Spiele (Epic Games Store) und "
                  "läuft gerade von dort. Starte dwindler-check dort oder installiere das Plug-in "
                  "dort mit dwindler-check --install \"D:/Spiele\"."}));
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

namespace {

// A game folder with every piece, each telling its version.
companion::InstallReport completeFolder() {
    companion::InstallReport pieces;
    pieces.checked = pieces.game = pieces.scriptHost = pieces.asiLoader = pieces.plugin = true;
    pieces.loaders = {"dinput8.dll"};
    pieces.gameVersion.version = std::array<std::uint16_t, 4>{1, 0, 1491, 50};
    pieces.scriptHostVersion.version = std::array<std::uint16_t, 4>{1, 0, 1491, 17};
    pieces.loaderVersion.version = std::array<std::uint16_t, 4>{1, 0, 1491, 17};
    pieces.pluginVersion.version = std::array<std::uint16_t, 4>{0, 9, 0, 0};
    return pieces;
}

const std::string kVersions =
    "RDR2.exe 1.0.1491.50, ScriptHookRDR2.dll 1.0.1491.17, dinput8.dll 1.0.1491.17, Dwindler.asi "
    "0.9.0.0";
const std::string kAfterUpdate =
    "A game update stops ScriptHookRDR2 from working until the script host is updated itself: "
    "after one, get its newest version.";

std::size_t timesIn(const std::string& text, const std::string& part) {
    std::size_t times = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++times;
    return times;
}

// The facts as the window or the checker gathers them: the game folder D:\Games\RDR2 with every
// piece, listed by Steam or not, and its settings file with the folder around it or named alone.
companion::SupportFacts factsWith(bool listed, bool lookedAround) {
    companion::SupportFacts facts;
    facts.tool = "dwindler-check 1.2.3";
    if (listed)
        facts.installs.push_back(
            {{"D:\\Games\\RDR2", {companion::Store::Steam}}, completeFolder()});
    facts.gameFolder = "D:\\Games\\RDR2";
    facts.report =
        companion::checkSettings("/nonexistent/Dwindler.ini", "D:\\Games\\RDR2\\Dwindler.ini");
    if (lookedAround) facts.report.around.install = completeFolder();
    return facts;
}

// Each thing once: the game folder's versions, the sentence on a game update and its loaders,
// whether the stores list the folder or not, and whether the report looks around it or not.
TEST(SupportText, SaysEachThingOnce) {
    const struct {
        const char* name;
        bool listed, lookedAround;
        bool loadersLine;  // ".asi loaders:" where the list does not name them
    } cases[] = {
        {"listed and looked around", true, true, false},
        {"looked around only", false, true, true},
        {"listed only", true, false, false},
    };
    for (const auto& c : cases) {
        const std::string text = companion::supportText(factsWith(c.listed, c.lookedAround));
        EXPECT_EQ(timesIn(text, kVersions), 1u) << c.name << "\n" << text;
        EXPECT_EQ(timesIn(text, kAfterUpdate), 1u) << c.name << "\n" << text;
        EXPECT_EQ(timesIn(text, ".asi loaders: dinput8.dll\n"), c.loadersLine ? 1u : 0u)
            << c.name << "\n"
            << text;
        // Named once as the loader there, and once with its version.
        EXPECT_EQ(timesIn(text, "dinput8.dll"), 2u) << c.name << "\n" << text;
    }
}

// The game folder named otherwise than the list names it (through a link, or with a separator
// at its end) is the listed install all the same: its loaders and versions said once.
TEST(SupportText, KnowsTheListedFolderHoweverItIsNamed) {
    namespace fs = std::filesystem;
    const test_support::TempFolder disk;
    const fs::path real = disk.path() / "RDR2";
    fs::create_directory(real);
    fs::create_directory_symlink(real, disk.path() / "Link");
    for (const std::string& named :
         {companion::pathText(disk.path() / "Link"), companion::pathText(real) + "/"}) {
        companion::SupportFacts facts = factsWith(true, true);
        facts.installs[0].install.folder = real;
        facts.gameFolder = named;
        const std::string text = companion::supportText(facts);
        EXPECT_EQ(timesIn(text, kVersions), 1u) << named << "\n" << text;
        EXPECT_EQ(timesIn(text, ".asi loaders:"), 0u) << named << "\n" << text;
        EXPECT_EQ(timesIn(text, kAfterUpdate), 1u) << named << "\n" << text;
    }
}

// The whole block for the folder Steam lists, another install beside it: the other's versions
// stay in the list, the game folder's are said in the report, the sentence on updates once.
TEST(SupportText, ListsOtherInstallsInFull) {
    companion::SupportFacts facts = factsWith(true, true);
    companion::InstallReport old = completeFolder();
    old.gameVersion.version = std::array<std::uint16_t, 4>{1, 0, 1311, 23};
    facts.installs.push_back({{"E:\\Old\\RDR2", {companion::Store::Rockstar}}, old});
    EXPECT_EQ(companion::supportText(facts),
              "Dwindler help request (dwindler-check 1.2.3)\n"
              "Wine or Proton: no\n"
              "Red Dead Redemption 2 is installed in:\n"
              "  - D:\\Games\\RDR2 (Steam)\n"
              "    script host: here\n"
              "    .asi loader: dinput8.dll\n"
              "    Dwindler.asi: here\n"
              "  - E:\\Old\\RDR2 (Rockstar Games Launcher)\n"
              "    script host: here\n"
              "    .asi loader: dinput8.dll\n"
              "    Dwindler.asi: here\n"
              "    versions: RDR2.exe 1.0.1311.23, ScriptHookRDR2.dll 1.0.1491.17, dinput8.dll "
              "1.0.1491.17, Dwindler.asi 0.9.0.0\n"
              "Game folder: D:\\Games\\RDR2\n" +
                  companion::reportAsText(facts.report));
    EXPECT_EQ(timesIn(companion::supportText(facts), kAfterUpdate), 1u);
}

}  // namespace

namespace {

// The file the settings window shows is the one the help request speaks of: a file named on its
// own, without the folder around it; a game folder's Dwindler.ini, with the folder.
TEST(SupportFactsFor, SpeaksOfTheFileTheWindowShows) {
    namespace fs = std::filesystem;
    test_support::TempFolder folder;
    const fs::path game = fs::current_path();
    std::ofstream(game / "RDR2.exe") << "MZ";
    const std::string others = "PedScaleFemale=0.5\nPedScaleAnimals=0.5\nPlayerScale=1.0\n";
    std::ofstream(game / "Dwindler.ini") << "[SETTINGS]\nPedScaleMale=0.8\n" + others;
    std::ofstream(game / "other.ini") << "[SETTINGS]\nPedScaleMale=0.3\n" + others;

    const companion::SupportFacts named =
        companion::supportFactsFor("other.ini", std::nullopt, "DwindlerSettings 1.2.3");
    EXPECT_EQ(named.gameFolder, "");
    EXPECT_EQ(named.report.shownPath, companion::pathText(game / "other.ini"));
    EXPECT_EQ(named.report.result.pedScaleMale, 0.3f);
    EXPECT_FALSE(named.report.around.install.checked);
    const std::string text = companion::supportText(named);
    EXPECT_NE(text.find("\nNo game folder to look into.\nSettings file: " +
                        companion::pathText(game / "other.ini") + "\n"),
              std::string::npos)
        << text;

    const companion::SupportFacts inFolder =
        companion::supportFactsFor(game / "Dwindler.ini", game, "DwindlerSettings 1.2.3");
    EXPECT_EQ(inFolder.gameFolder, companion::pathText(game));
    EXPECT_EQ(inFolder.report.shownPath, companion::pathText(game / "Dwindler.ini"));
    EXPECT_EQ(inFolder.report.result.pedScaleMale, 0.8f);
    EXPECT_TRUE(inFolder.report.around.install.game);

    // A folder looked at that does not hold the game is no game folder.
    fs::remove(game / "RDR2.exe");
    EXPECT_EQ(companion::supportFactsFor(game / "Dwindler.ini", game, "x").gameFolder, "");
}

// Run outside a game folder, the checker speaks of the first install found (here Steam for
// Linux's, in the home), and of no game folder when none is found.
TEST(SupportFactsHere, TakesTheFirstInstallFoundOutsideAGameFolder) {
    namespace fs = std::filesystem;
    const test_support::SteamLinuxHome home;
    const fs::path& game = home.game();
    std::ofstream(game / "Dwindler.ini") << "[SETTINGS]\nPedScaleMale=0.8\n";
    const test_support::TempFolder elsewhere;

    const companion::SupportFacts found =
        companion::supportFactsHere(elsewhere.path(), "dwindler-check 1.2.3");
    ASSERT_EQ(found.installs.size(), 1u);
    EXPECT_EQ(found.gameFolder, companion::pathText(game));
    EXPECT_EQ(found.report.shownPath, companion::pathText(game / "Dwindler.ini"));
    EXPECT_TRUE(found.report.around.install.game);

    fs::remove(home.manifest());
    const companion::SupportFacts none =
        companion::supportFactsHere(elsewhere.path(), "dwindler-check 1.2.3");
    EXPECT_TRUE(none.installs.empty());
    EXPECT_EQ(none.gameFolder, "");
    EXPECT_EQ(none.report.shownPath, "Dwindler.ini");
    EXPECT_FALSE(none.report.around.install.game);
    EXPECT_NE(companion::supportText(none).find("\nNo game folder to look into.\nSettings file: "
                                                "Dwindler.ini\n"),
              std::string::npos)
        << companion::supportText(none);
}

}  // namespace
