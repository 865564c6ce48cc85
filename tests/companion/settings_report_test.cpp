// The settings checker's report: the values the plug-in would use and the diagnosis of each
// pitfall a player can fall into.
#include "companion/settings/settings_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "companion/words/report_output.h"
#include "tests/support/case_name.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace test_support;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// One settings file and everything the check has to say about it. The rows below fill the members
// by position, so a new member or a changed order means going through every row.
struct DiagnosisCase {
    // Keep it unique within the suite and made of letters and digits: CaseName{} supplies the test
    // names from the row, and gtest refuses duplicates and other punctuation.
    const char* name;
    // An empty optional is not the same as an empty string: std::nullopt writes no file, while a
    // string is always written, even one with no characters.
    std::optional<std::string> file;  // no file at all when empty
    // Whether the plug-in drops the file's values for the fallback set. One unusable scale is
    // enough, whereas a bad Enabled alone leaves this false: "Enabled=yes" is reported as off with
    // the file's scales kept.
    bool fallback;
    // The order is part of the expectation: the sentence on Enabled comes before those on the
    // scales, and a missing key before the misspelt line that may explain it. An empty list
    // demands silence.
    std::vector<std::string> diagnosis;  // every sentence, in order: nothing else may be said
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DiagnosisCase. Without it a failure would print the row as raw bytes instead of its name.
void PrintTo(const DiagnosisCase& c, std::ostream* out) { *out << c.name; }

class CheckDiagnosis : public ::testing::TestWithParam<DiagnosisCase> {};

// Each row is judged twice: against the expected sentences, and against readSettings on the same
// file, so that the report cannot drift away from what the plug-in really reads.
TEST_P(CheckDiagnosis, ExplainsWhatThePluginDoes) {
    TempFolder folder;
    // The test is for presence, not content. In the NoFile row nothing is written, and the check
    // has to cope with a path that leads nowhere.
    if (GetParam().file) folder.write(kIniName, *GetParam().file);
    // settings outlives this test, so a value left by earlier code would carry over. Resetting it
    // before the check is what lets the comparison with Settings{} below prove that checkSettings
    // did not write to it.
    settings = Settings{};
    // The second argument is the name shown to the player, not the path that is read: the NoFile
    // sentence says "at Dwindler.ini", and other tests here pass "my.ini" or "x" with the same
    // path.
    const companion::SettingsReport report =
        companion::checkSettings(kSettingsPath, "Dwindler.ini");

    EXPECT_EQ(report.fallback, GetParam().fallback);
    // The values are the plug-in's own reading, and checking leaves the plug-in's record alone.
    EXPECT_TRUE(sameSettings(settings, Settings{})) << "the check wrote " << describe(settings);
    // This has to run while folder is still in scope, because readSettings opens the file again.
    // It holds for fallback rows too, where both sides must be the fallback set.
    EXPECT_TRUE(sameSettings(report.result, readSettings(kSettingsPath)))
        << describe(report.result);
    // Where fallback is expected, the result must equal the whole fallback set, not just carry the
    // flag. Where it is not, the right side is false whatever the values are, so a file that
    // happens to hold the fallback numbers may still count as read.
    EXPECT_EQ(report.fallback,
              sameSettings(report.result, kFallbackSettings) && GetParam().fallback);
    // ElementsAreArray compares count, order and full text, so an extra sentence fails the row as
    // surely as a missing one.
    EXPECT_THAT(companion::textsOf(report.diagnosis), ElementsAreArray(GetParam().diagnosis));
}

// It follows a colon, hence the small first letter: "PlayerScale is missing: this alone makes
// ...". This and the next texts are std::string rather than char pointers because the rows join
// them to literals with +, which two pointers do not allow.
const std::string kFallbackNote =
    "this alone makes the plug-in use the fallback set (Enabled=TRUE, PedScaleMale=0.5, "
    "PedScaleFemale=0.5, PedScaleAnimals=0.5, PlayerScale=1), whatever Enabled says.";
// The middle of a sentence that each row finishes with the outcome. For "yes" it becomes: Enabled
// is "yes", and only TRUE or true switch the plug-in on: it is off. When a scale forces the
// fallback set, the ending is "it would be off, but the fallback set switches it on."
const std::string kOnlyTrue = "and only TRUE or true switch the plug-in on: ";
// This stands alone in its rows: once the mark explains the fallback, the keys are not also
// reported as missing. Those rows use iniWith("").substr(11) to cut the eleven characters of
// "[SETTINGS]" and its line end, so that the marked header takes the place of the normal one
// instead of standing above it.
const std::string kBomNote =
    "The file starts with a UTF-8 byte-order mark right before its [SETTINGS] header: Windows "
    "then does not see the section, and the plug-in uses the fallback set. Save the file without "
    "a byte-order mark (as ANSI, or UTF-8 without BOM).";
// The leading blank matters, since this is added after a finished sentence: "it is off. A comment
// on ...". It applies to Enabled, whose whole text is compared; a scale followed by a comment
// still reads as its number.
const std::string kCommentNote =
    " A comment on the same line is part of the value: put comments on a line of their own.";
// Expected alone for "0", and as a second sentence for "0,8": reading stops at the comma, which
// leaves 0, so the player hears both about the comma and about what the zero does.
const std::string kZeroMale =
    "PedScaleMale is 0: characters of this kind are given no size at all.";

INSTANTIATE_TEST_SUITE_P(
    Pitfalls, CheckDiagnosis,
    ::testing::Values(
        DiagnosisCase{"AllGood", iniWith("Enabled=TRUE"), false, {}},
        DiagnosisCase{"EnabledMissingIsFine", iniWith(""), false, {}},
        DiagnosisCase{
            "EnabledTitleCase",
            iniWith("Enabled=True"),
            false,
            {"Enabled is \"True\", " + kOnlyTrue + "it is off. Write it as TRUE or true."}},
        DiagnosisCase{"EnabledAlmostTrueGetsNoHint",
                      iniWith("Enabled=tru"),
                      false,
                      {"Enabled is \"tru\", " + kOnlyTrue + "it is off."}},
        DiagnosisCase{"EnabledOne",
                      iniWith("Enabled=1"),
                      false,
                      {"Enabled is \"1\", " + kOnlyTrue + "it is off."}},
        DiagnosisCase{"EnabledYes",
                      iniWith("Enabled=yes"),
                      false,
                      {"Enabled is \"yes\", " + kOnlyTrue + "it is off."}},
        DiagnosisCase{"EnabledComment",
                      iniWith("Enabled=true ; on"),
                      false,
                      {"Enabled is \"true ; on\", " + kOnlyTrue + "it is off." + kCommentNote}},
        DiagnosisCase{"EnabledUpperCaseComment",
                      iniWith("Enabled=TRUE ; on"),
                      false,
                      {"Enabled is \"TRUE ; on\", " + kOnlyTrue + "it is off." + kCommentNote}},
        DiagnosisCase{"ScaleMissing",
                      iniWith("", {{"PlayerScale", std::nullopt}}),
                      true,
                      {"PlayerScale is missing: " + kFallbackNote}},
        DiagnosisCase{"ScaleEmpty",
                      iniWith("", {{"PedScaleFemale", ""}}),
                      true,
                      {"PedScaleFemale is empty: " + kFallbackNote}},
        DiagnosisCase{
            "ScaleNotANumber",
            iniWith("Enabled=false", {{"PedScaleMale", "big"}}),
            true,
            {"Enabled is \"false\", " + kOnlyTrue +
                 "it would be off, but the fallback set switches it on.",
             "PedScaleMale is \"big\", which does not begin with a number: " + kFallbackNote}},
        DiagnosisCase{"ScaleTooLarge",
                      iniWith("", {{"PedScaleAnimals", "1e39"}}),
                      true,
                      {"PedScaleAnimals is \"1e39\", which is too large for a 32-bit float: " +
                       kFallbackNote}},
        DiagnosisCase{"ScaleRoundsToZero",
                      iniWith("", {{"PlayerScale", "1e-50"}}),
                      true,
                      {"PlayerScale is \"1e-50\", which is so small that it reads as 0 for a "
                       "32-bit float: " +
                       kFallbackNote}},
        DiagnosisCase{"ScaleTooSmallEvenForADouble",
                      iniWith("", {{"PlayerScale", "-1e-400"}}),
                      true,
                      {"PlayerScale is \"-1e-400\", which is so small that it reads as 0 for a "
                       "32-bit float: " +
                       kFallbackNote}},
        DiagnosisCase{
            "ScaleTooLargeEvenForADouble",
            iniWith("", {{"PlayerScale", "1e400"}}),
            true,
            {"PlayerScale is \"1e400\", which is too large for a 32-bit float: " + kFallbackNote}},
        DiagnosisCase{"HexTooLargeWithACapitalX",
                      iniWith("", {{"PlayerScale", "0X1p200"}}),
                      true,
                      {"PlayerScale is \"0X1p200\", which is too large for a 32-bit float: " +
                       kFallbackNote}},
        DiagnosisCase{"TextAfterNumber",
                      iniWith("", {{"PedScaleMale", "0.8 ; men"}}),
                      false,
                      {"PedScaleMale is \"0.8 ; men\": the text after the number is ignored, so "
                       "it reads as 0.8."}},
        // A digit after a blank is other text, not a decimal comma.
        DiagnosisCase{"DigitsAfterABlank",
                      iniWith("", {{"PedScaleMale", "0.8 5"}}),
                      false,
                      {"PedScaleMale is \"0.8 5\": the text after the number is ignored, so it "
                       "reads as 0.8."}},
        DiagnosisCase{"DecimalComma",
                      iniWith("", {{"PedScaleMale", "0,8"}}),
                      false,
                      {"PedScaleMale is \"0,8\": the decimal comma ends the number, so it reads "
                       "as 0. Use a period, as in 0.8.",
                       kZeroMale}},
        DiagnosisCase{"DecimalCommaOtherDigits",
                      iniWith("", {{"PedScaleMale", "0,9"}}),
                      false,
                      {"PedScaleMale is \"0,9\": the decimal comma ends the number, so it reads "
                       "as 0. Use a period, as in 0.8.",
                       kZeroMale}},
        DiagnosisCase{"ZeroScale", iniWith("", {{"PedScaleMale", "0"}}), false, {kZeroMale}},
        DiagnosisCase{"NegativeScale",
                      iniWith("", {{"PedScaleFemale", "-1"}}),
                      false,
                      {"PedScaleFemale is negative (-1): it is passed to the game as it is."}},
        DiagnosisCase{"NoFile",
                      std::nullopt,
                      true,
                      {"There is no settings file at Dwindler.ini: the plug-in uses the fallback "
                       "set. Copy Dwindler.ini from the release ZIP into this folder."}},
        DiagnosisCase{"Utf8BomBeforeHeader",
                      "\xEF\xBB\xBF[SETTINGS]\n" + iniWith("").substr(11),
                      true,
                      {kBomNote}},
        // Section names ignore case, so the mark hides a lower-case header just the same.
        DiagnosisCase{"Utf8BomBeforeLowerCaseHeader",
                      "\xEF\xBB\xBF[settings]\n" + iniWith("").substr(11),
                      true,
                      {kBomNote}},
        DiagnosisCase{"Utf8BomThenBlanksBeforeHeader",
                      "\xEF\xBB\xBF  [SETTINGS]\n" + iniWith("").substr(11),
                      true,
                      {kBomNote}},
        // A mark before the first header hides it, but not a second [SETTINGS] further down,
        // which the plug-in reads: nothing to say.
        DiagnosisCase{"Utf8BomHidesAHeaderWithASecondOneBelow",
                      "\xEF\xBB\xBF[SETTINGS]\n" + iniWith("Enabled=TRUE"),
                      false,
                      {}},
        DiagnosisCase{
            "Utf8BomThenSeventyBlanksBeforeHeader",
            "\xEF\xBB\xBF" + std::string(70, ' ') + "[SETTINGS]\n" + iniWith("").substr(11),
            true,
            {kBomNote}},
        DiagnosisCase{"Utf8BomBeforeUnclosedHeader",
                      "\xEF\xBB\xBF[SETTINGS\n" + iniWith("").substr(11),
                      true,
                      {kBomNote}},
        DiagnosisCase{"KeyGivenTwice",
                      iniWith("Enabled=TRUE") + "PedScaleMale=2\n",
                      false,
                      {"PedScaleMale is given twice, on lines 3, 7: the plug-in reads the "
                       "first, on line 3, and ignores the other."}},
        DiagnosisCase{"KeyGivenThreeTimesInAnyCase",
                      iniWith("Enabled=TRUE") + "pedscalemale=2\n PEDSCALEMALE = 3\n",
                      false,
                      {"PedScaleMale is given 3 times, on lines 3, 7, 8: the plug-in reads "
                       "the first, on line 3, and ignores the others."}},
        DiagnosisCase{"KeyWithABlankInIt",
                      iniWith("", {{"PlayerScale", std::nullopt}}) + "player scale=2\n",
                      true,
                      {"PlayerScale is missing: " + kFallbackNote,
                       "Line 5 has the key \"player scale\", which the plug-in does not read, so "
                       "it ignores the line. Did you mean PlayerScale?"}},
        DiagnosisCase{"KeyWithALetterTooMany",
                      iniWith("Enabled=TRUE") + "PedScaleMales=1\n",
                      false,
                      {"Line 7 has the key \"PedScaleMales\", which the plug-in does not read, "
                       "so it ignores the line. Did you mean PedScaleMale?"}},
        // Two letters off is still a slip; three is another key.
        DiagnosisCase{"KeyTwoLettersOffFromTheStart",
                      iniWith("Enabled=TRUE") + "XdScaleMale=1\nQScaleFemale=2\n",
                      false,
                      {"Line 7 has the key \"XdScaleMale\", which the plug-in does not read, so "
                       "it ignores the line. Did you mean PedScaleMale?"}},
        // Lines count as an editor counts them: CR LF is one line end, a blank line a line.
        DiagnosisCase{"MisspeltKeyInACrLfFile",
                      "[SETTINGS]\r\n\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
                      "PedScaleAnimals=0.6\r\nPlayerScale=1.2\r\nEnabld=TRUE\r\n",
                      false,
                      {"Line 7 has the key \"Enabld\", which the plug-in does not read, so it "
                       "ignores the line. Did you mean Enabled?"}},
        // Only the section the plug-in reads counts; a key far from ours is just another key.
        DiagnosisCase{"KeysElsewhereOrUnlikeOursAreLeftAlone",
                      "PedScaleMales=1\n" + iniWith("Enabled=TRUE") +
                          "Version=2\nScale=1\n[OTHER]\nPedScaleMale=3\nPlayerScales=1\n",
                      false,
                      {}},
        DiagnosisCase{"NoSection",
                      "PedScaleMale=0.8\n",
                      true,
                      {"The file has none of the five keys in a [SETTINGS] section: the plug-in "
                       "uses the fallback set."}},
        DiagnosisCase{
            "EnabledOffButFallback",
            iniWith("Enabled=True", {{"PedScaleAnimals", "x"}}),
            true,
            {"Enabled is \"True\", " + kOnlyTrue +
                 "it would be off, but the fallback set switches it on. Write it as "
                 "TRUE or true.",
             "PedScaleAnimals is \"x\", which does not begin with a number: " + kFallbackNote}}),
    CaseName{});

// The result is the fewest digits that still read back as the same float. 0.8f is really about
// 0.800000012, and showing that would puzzle a player who wrote 0.8.
TEST(CheckReport, ShortestDecimalReadsBackExactly) {
    EXPECT_EQ(companion::shortestDecimal(0.8f), "0.8");
    // 1e-40 lies below the smallest normal float, about 1.18e-38, so it is stored as a subnormal
    // and must not be shown as 0.
    EXPECT_EQ(companion::shortestDecimal(1e-40f), "1e-40");
    // Negative zero compares equal to zero, so its sign is lost if the value is tested with == 0
    // and printed as a plain "0".
    EXPECT_EQ(companion::shortestDecimal(-0.0f), "-0");
    EXPECT_EQ(companion::shortestDecimal(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(companion::shortestDecimal(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(CheckReport, JsonHasValuesBitsAndDiagnosis) {
    TempFolder folder;
    // Three unusual scales that are all accepted: text after a number, an infinity and a
    // subnormal. None of them causes the fallback, which the second half of this test depends on.
    const std::vector<KeyText> scales = {
        {"PedScaleMale", "0.8 ; men"}, {"PedScaleFemale", "inf"}, {"PedScaleAnimals", "1e-40"}};
    // A copy, because the same three scales are needed again further down without the broken
    // fourth one.
    std::vector<KeyText> brokenPlayer = scales;
    // The file gets the text "quoted\" with its quotation marks. The reading drops the surrounding
    // pair and leaves quoted\, whose backslash is doubled in the JSON. So one value covers both
    // the removal of quotes and the escaping.
    brokenPlayer.push_back({"PlayerScale", "\"quoted\\\""});
    folder.write(kIniName, iniWith("Enabled=yes", brokenPlayer));
    const auto report = companion::checkSettings(kSettingsPath, "Dwindler.ini");
    const std::string json = companion::reportAsJson(report);
    // PlayerScale alone is unusable here, and that turns the source of all the values into the
    // fallback set.
    EXPECT_THAT(json, HasSubstr("\"source\":\"fallback\""));
    EXPECT_THAT(json, HasSubstr("\"PlayerScale\":{\"found\":true,\"text\":\"quoted\\\\\","
                                "\"status\":\"not a number\"}"));

    // The same file is written again without the broken PlayerScale, so the values now come from
    // the file and the three odd scales show up in the output.
    folder.write(kIniName, iniWith("Enabled=yes", scales));
    const std::string good = companion::reportAsJson(companion::checkSettings(kSettingsPath, "x"));
    // "yes" is not TRUE, so enabled is false. Under the fallback set it would be true, which makes
    // this a second sign that the file was used.
    EXPECT_THAT(good, HasSubstr("\"source\":\"file\",\"values\":{\"enabled\":false"));
    // The bits show the exact float behind the short decimal: 0x3F4CCCCD has exponent field 126
    // and fraction 0.6, which gives 1.6 times 2 to the power -1, the float nearest to 0.8.
    EXPECT_THAT(good, HasSubstr("\"pedScaleMale\":{\"value\":0.8,\"bits\":\"0x3F4CCCCD\"}"));
    // JSON has no number for infinity, so the value becomes a string while finite values stay bare
    // numbers.
    EXPECT_THAT(good, HasSubstr("\"pedScaleFemale\":{\"value\":\"inf\",\"bits\":\"0x7F800000\"}"));
    // With an exponent field of zero the bits count units of 2 to the power -149: 0x116C2 is 71362
    // of them, about 1e-40.
    EXPECT_THAT(good, HasSubstr("\"pedScaleAnimals\":{\"value\":1e-40,\"bits\":\"0x000116C2\"}"));
}

// The middle column holds the value in use and the last one what the file says. They differ here
// because three scales are missing: Enabled is shown as on although "True" was read, and
// PedScaleMale as 0.5 although "0,8" was read.
TEST(CheckReport, TextNamesEveryKeyWithWhatWasRead) {
    TempFolder folder;
    folder.write(kIniName, "[SETTINGS]\nEnabled=True\nPedScaleMale=0,8\n");
    const std::string text =
        companion::reportAsText(companion::checkSettings(kSettingsPath, "my.ini"));
    EXPECT_THAT(text, HasSubstr("Settings file: my.ini\nThe plug-in uses the fallback set.\n"));
    EXPECT_THAT(text, HasSubstr("Enabled          on            read \"True\"\n"));
    EXPECT_THAT(text, HasSubstr("PedScaleMale     0.5           read \"0,8\"\n"));
    EXPECT_THAT(text, HasSubstr("PlayerScale      1             not in the file\n"));
    // A value as wide as its column is still apart from what was read.
    folder.write(kIniName,
                 "[SETTINGS]\nPedScaleMale=-0.00012345678\nPedScaleFemale=0.7\n"
                 "PedScaleAnimals=1.5\nPlayerScale=1\n");
    // The value column is 14 characters wide, and -0.00012345678 fills all 14. Padding alone would
    // then join it to "read", so a blank has to follow the column itself.
    EXPECT_THAT(companion::reportAsText(companion::checkSettings(kSettingsPath, "my.ini")),
                HasSubstr("PedScaleMale     -0.00012345678 read \"-0.00012345678\"\n"));
}

// The whole text around a settings report: what to fix, then apart from it what was found and
// works, then the running game; "No problems found." only when there is none.
TEST(CheckReport, TextKeepsProblemsApartFromNotes) {
    TempFolder folder;
    folder.write(kIniName, iniWith("Enabled=TRUE"));
    companion::SettingsReport report = companion::checkSettings(kSettingsPath, "Dwindler.ini");
    // The install and game parts are filled in by hand, so the text does not depend on what is
    // installed or running on the machine that runs the test.
    report.around.install.checked = true;
    report.around.install.problems = {{"a-problem", "A problem."}};
    report.around.install.notes = {{"a-note", "A note."}};
    report.around.game.checked = true;
    report.around.game.summary = "RDR2.exe is not running.";
    // Shared by both expectations, since the settings part must stay the same whatever the install
    // part says.
    const std::string values =
        "Settings file: Dwindler.ini\n"
        "The plug-in uses the values in the file.\n"
        "  Enabled          on            read \"TRUE\"\n"
        "  PedScaleMale     0.8           read \"0.8\"\n"
        "  PedScaleFemale   0.7           read \"0.7\"\n"
        "  PedScaleAnimals  0.6           read \"0.6\"\n"
        "  PlayerScale      1.2           read \"1.2\"\n";
    // The whole text is compared, so this also proves that "No problems found." is absent while a
    // problem is listed.
    EXPECT_EQ(companion::reportAsText(report), values +
                                                   "Install (this folder):\n"
                                                   "  - A problem.\n"
                                                   "Notes (this folder):\n"
                                                   "  - A note.\n"
                                                   "Running game:\n"
                                                   "  - RDR2.exe is not running.\n");
    // With the problem gone its heading goes too, and the closing line appears although the note
    // is still there: a note does not count as a problem.
    report.around.install.problems.clear();
    EXPECT_EQ(companion::reportAsText(report), values +
                                                   "Notes (this folder):\n"
                                                   "  - A note.\n"
                                                   "Running game:\n"
                                                   "  - RDR2.exe is not running.\n"
                                                   "No problems found.\n");
}

// "No problems found." weighs the running game too: a game that has not loaded this folder's
// plug-in is a problem to fix, one that is not running is none.
struct GameSummaryCase {
    const char* name;
    // When false, no process is added to the report, so plugin, thisFolder, pluginNewerThanGame
    // and readable have no effect on the row.
    bool running;
    bool plugin;
    bool thisFolder;
    // The copy in the folder is newer than the running game, which therefore still runs the older
    // one it loaded. True makes it a problem even with the plug-in loaded from here.
    bool pluginNewerThanGame;
    // False means the game could not be looked into. That counts as a problem, because nobody can
    // then tell that the plug-in is loaded.
    bool readable;
    bool noProblems;
};

void PrintTo(const GameSummaryCase& c, std::ostream* out) { *out << c.name; }

class SummaryWeighsTheGame : public ::testing::TestWithParam<GameSummaryCase> {};

TEST_P(SummaryWeighsTheGame, NoProblemsFoundOnlyWhenThePluginRunsHere) {
    TempFolder folder;
    folder.write(kIniName, iniWith("Enabled=TRUE"));
    companion::SettingsReport report = companion::checkSettings(kSettingsPath, "Dwindler.ini");
    const GameSummaryCase& c = GetParam();
    report.around.game.checked = true;
    report.around.game.running = c.running;
    if (c.running) {
        companion::GameProcessReport process;
        process.pid = 42;
        process.readable = c.readable;
        process.plugin = c.plugin;
        process.thisFolder = c.thisFolder;
        process.pluginNewerThanGame = c.pluginNewerThanGame;
        // A filler text. It must not contain "No problems found.", or the search in the text below
        // would find it there.
        process.verdict = {"a-verdict", "The verdict."};
        report.around.game.processes.push_back(process);
    }
    // The function and the printed line are checked against the same expectation, so that neither
    // can change its mind without the other.
    EXPECT_EQ(companion::noProblems(report), c.noProblems);
    const std::string text = companion::reportAsText(report);
    EXPECT_EQ(text.find("No problems found.") != std::string::npos, c.noProblems) << text;
}

// LoadedHere is the good case with a game running. The next three rows each change one of its
// flags: plugin, thisFolder, then pluginNewerThanGame. Each change alone must be enough to
// suppress the closing line.
INSTANTIATE_TEST_SUITE_P(
    Games, SummaryWeighsTheGame,
    ::testing::Values(GameSummaryCase{"NotRunning", false, false, false, false, false, true},
                      GameSummaryCase{"LoadedHere", true, true, true, false, true, true},
                      GameSummaryCase{"NotLoaded", true, false, true, false, true, false},
                      GameSummaryCase{"LoadedFromAnotherFolder", true, true, false, false, true,
                                      false},
                      GameSummaryCase{"LoadedBeforeTheCopy", true, true, true, true, true, false},
                      GameSummaryCase{"CannotLookIn", true, false, true, false, false, false}),
    CaseName{});

// The running game in the JSON: each process with every member, null where a loader or the
// plug-in is not loaded, and its verdict's code and text; the report's end follows.
TEST(CheckReport, JsonNamesEachRunningGame) {
    TempFolder folder;
    folder.write(kIniName, iniWith("Enabled=TRUE"));
    companion::SettingsReport report = companion::checkSettings(kSettingsPath, "Dwindler.ini");
    companion::GameFacts facts;
    facts.checked = facts.wine = true;
    companion::GameProcessFacts loaded;
    loaded.pid = 4242;
    loaded.folder = "/games/Ré D";
    // Everything is loaded from the right folder, yet the newer plug-in file decides the verdict:
    // game-plugin-older.
    loaded.thisFolder = loaded.readable = loaded.pluginNewerThanGame = true;
    loaded.modules = {
        {"dinput8.dll", "/games/Ré D/dinput8.dll", companion::ModuleFolder::Game},
        {"ScriptHookRDR2.dll", "/games/Ré D/ScriptHookRDR2.dll", companion::ModuleFolder::Game},
        {"Dwindler.asi", "/games/Ré D/Dwindler.asi", companion::ModuleFolder::Game}};
    // Only the number and the refusal are known here. The folder then comes out as an empty
    // string, while loader, loaderFolder and pluginPath become null, so a reader of the JSON has
    // to handle both forms.
    companion::GameProcessFacts closed;
    closed.pid = 7;
    closed.accessDenied = true;
    facts.processes = {loaded, closed};
    report.around.game = companion::judgeGame(facts, {"dinput8.dll"});
    const std::string json = companion::reportAsJson(report);
    const std::string game =
        R"(,"game":{"checked":true,"running":true,"processes":[)"
        R"({"pid":4242,"folder":"/games/R\u00E9 D","thisFolder":true,"readable":true,)"
        R"("scriptHost":true,"loader":"dinput8.dll","loaderFolder":"game","plugin":true,)"
        R"("pluginPath":"/games/R\u00E9 D/Dwindler.asi","pluginNewerThanGame":true,)"
        R"("verdict":{"code":"game-plugin-older","text":"Dwindler.asi is loaded in the running )"
        R"(game (process 4242), but the Dwindler.asi here is newer than the game: it was copied )"
        R"(after the game started, so the game still runs the one it loaded. Restart the )"
        R"(game."}},)"
        R"({"pid":7,"folder":"","thisFolder":false,"readable":false,"scriptHost":false,)"
        R"("loader":null,"loaderFolder":null,"plugin":false,"pluginPath":null,)"
        R"("pluginNewerThanGame":false,)"
        R"("verdict":{"code":"game-closed-to-us","text":"RDR2.exe is running (process 7), but )"
        R"(Linux does not let this program look into it, probably because the game runs as )"
        R"(another user: run dwindler-check as the user who started the game to see whether )"
        R"(Dwindler.asi is loaded."}}]}})"
        "\n";
    // Comparing from the game member to the very end pins down that it is the last member and that
    // one line end follows the closing brace. If the member were missing, find would return npos
    // and substr would throw, which also fails the test.
    EXPECT_EQ(json.substr(json.find(",\"game\":")), game);
}

TEST(CheckReport, JsonEscapesEveryControlByte) {
    TempFolder folder;
    // The literal is split before the b because a hex escape takes every hex digit that follows:
    // "\x01b" would be the single byte 0x1B instead of 0x01 and a letter.
    folder.write(kIniName, iniWith("Enabled=a\x1F\x7F\x01"
                                   "b"));
    const std::string json =
        companion::reportAsJson(companion::checkSettings(kSettingsPath, "Dwindler.ini"));
    // 0x7F is escaped as well, though JSON requires that only below 0x20. Enabled has no status
    // member, unlike the scales, so its object closes right after the text.
    EXPECT_THAT(json,
                HasSubstr("\"Enabled\":{\"found\":true,\"text\":\"a\\u001F\\u007F\\u0001b\"}"));
}

struct WrapCase {
    const char* name;
    std::string text;
    // The widest line allowed, in screen columns rather than bytes. A line of exactly this width
    // is kept: "abcd efgh" fits in 9.
    std::size_t width;
    // The expected text with the indent of continued lines: four blanks after a "  - " bullet, two
    // after a plain line. The indent counts towards the width.
    std::string wrapped;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

// A word wider than the line is left whole on a line of its own, so that paths and file names can
// still be copied.
TEST_P(TextWrap, BreaksAtWordsOnly) {
    EXPECT_EQ(companion::wrapText(GetParam().text, GetParam().width), GetParam().wrapped);
}

// In ChineseBetweenCharacters, "  - " and four characters take 4 + 8 = 12 columns and fill the
// first line. On the second, four more would fit exactly, but the full stop would then begin the
// third line, so the last character moves down with it. In AccentsCountOneColumn the first line is
// 12 columns but 15 bytes in UTF-8, so counting bytes would break it too early.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextWrap,
    ::testing::Values(
        WrapCase{"ShortLinesKept", "one two\n  three\n", 20, "one two\n  three\n"},
        WrapCase{"ExactlyTheWidthKept", "abcd efgh\n", 9, "abcd efgh\n"},
        WrapCase{"BulletLinesUpUnderItsText", "  - one two three four\n", 12,
                 "  - one two\n    three\n    four\n"},
        WrapCase{"PlainLineHangs", "Watching the file: press Enter\n", 14,
                 "Watching the\n  file: press\n  Enter\n"},
        WrapCase{"LongWordStandsAlone", "  - see C:\\Games\\Red\\RDR2.exe now\n", 12,
                 "  - see\n    C:\\Games\\Red\\RDR2.exe\n    now\n"},
        WrapCase{"TableRowsKeepTheirSpaces", "  Enabled          on\n", 30,
                 "  Enabled          on\n"},
        WrapCase{"NoFinalLineEnd", "aa bb cc", 5, "aa bb\n  cc"},
        // Widths in columns: a wide character takes two, a letter with an accent
        // one, however many bytes it has.
        WrapCase{"AccentsCountOneColumn", "Größe ändern jetzt\n", 12, "Größe ändern\n  jetzt\n"},
        WrapCase{"CyrillicAtSpaces", "  - плагин выключен сейчас\n", 20,
                 "  - плагин выключен\n    сейчас\n"},
        // Chinese and Japanese break between any two characters, but never
        // before closing punctuation, which stays with the character before it.
        WrapCase{"ChineseBetweenCharacters", "  - 这里没有插件文件。\n", 12,
                 "  - 这里没有\n    插件文\n    件。\n"},
        WrapCase{"NeverBeforeAFullStop", "  - 这里没有插件。\n", 14, "  - 这里没有插\n    件。\n"},
        WrapCase{"JapaneseKana", "ファイルがありません\n", 8, "ファイル\n  があり\n  ません\n"},
        WrapCase{"NeverBeforeASmallKana", "ゲームフォルダー\n", 10, "ゲームフォ\n  ルダー\n"},
        WrapCase{"MixedKeepsNamesWhole", "  - 请把 Dwindler.ini 放在那里\n", 16,
                 "  - 请把\n    Dwindler.ini\n    放在那里\n"},
        // Korean is written with spaces, and breaks only there.
        WrapCase{"KoreanAtSpaces", "  - 게임 폴더에 없습니다\n", 15,
                 "  - 게임 폴더에\n    없습니다\n"}),
    test_support::CaseName{});

}  // namespace
