// The settings checker's report: the values the plug-in would use and the diagnosis of each
// pitfall a player can fall into.
#include "companion/settings_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "companion/report_output.h"
#include "tests/support/case_name.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct DiagnosisCase {
    const char* name;
    std::optional<std::string> file;  // no file at all when empty
    bool fallback;
    std::vector<std::string> expectedNotes;  // each must appear in one note; none when empty
};

void PrintTo(const DiagnosisCase& c, std::ostream* out) { *out << c.name; }

class CheckDiagnosis : public ::testing::TestWithParam<DiagnosisCase> {};

TEST_P(CheckDiagnosis, ExplainsWhatThePluginDoes) {
    TempFolder folder;
    if (GetParam().file) folder.write(kIniName, *GetParam().file);
    settings = Settings{};
    const companion::SettingsReport report =
        companion::checkSettings(kSettingsPath, "Dwindler.ini");

    EXPECT_EQ(report.fallback, GetParam().fallback);
    // The values are the plug-in's own reading, and checking leaves the plug-in's record alone.
    EXPECT_TRUE(sameSettings(settings, Settings{})) << "the check wrote " << describe(settings);
    EXPECT_TRUE(sameSettings(report.result, readSettings(kSettingsPath)))
        << describe(report.result);
    EXPECT_EQ(report.fallback,
              sameSettings(report.result, kFallbackSettings) && GetParam().fallback);

    std::string notes;
    for (const std::string& note : report.diagnosis) notes += note + "\n";
    if (GetParam().expectedNotes.empty()) {
        EXPECT_THAT(report.diagnosis, IsEmpty()) << notes;
    }
    for (const std::string& expected : GetParam().expectedNotes) {
        EXPECT_THAT(notes, HasSubstr(expected));
    }
}

const std::string kFallbackNote = "this alone makes the plug-in use the fallback set";

INSTANTIATE_TEST_SUITE_P(
    Pitfalls, CheckDiagnosis,
    ::testing::Values(
        DiagnosisCase{"AllGood", iniWith("Enabled=TRUE"), false, {}},
        DiagnosisCase{"EnabledMissingIsFine", iniWith(""), false, {}},
        DiagnosisCase{"EnabledTitleCase",
                      iniWith("Enabled=True"),
                      false,
                      {"Enabled is \"True\"", "it is off", "Write it as TRUE or true"}},
        DiagnosisCase{"EnabledOne", iniWith("Enabled=1"), false, {"Enabled is \"1\"", "it is off"}},
        DiagnosisCase{"EnabledYes", iniWith("Enabled=yes"), false, {"it is off"}},
        DiagnosisCase{"EnabledComment",
                      iniWith("Enabled=true ; on"),
                      false,
                      {"Enabled is \"true ; on\"", "it is off", "comment on the same line"}},
        DiagnosisCase{"ScaleMissing",
                      iniWith("", {{"PlayerScale", std::nullopt}}),
                      true,
                      {"PlayerScale is missing: " + kFallbackNote}},
        DiagnosisCase{"ScaleEmpty",
                      iniWith("", {{"PedScaleFemale", ""}}),
                      true,
                      {"PedScaleFemale is empty: " + kFallbackNote}},
        DiagnosisCase{"ScaleNotANumber",
                      iniWith("Enabled=false", {{"PedScaleMale", "big"}}),
                      true,
                      {"PedScaleMale is \"big\", which does not begin with a number",
                       "whatever Enabled says"}},
        DiagnosisCase{"ScaleTooLarge",
                      iniWith("", {{"PedScaleAnimals", "1e39"}}),
                      true,
                      {"PedScaleAnimals is \"1e39\", which is out of the range"}},
        DiagnosisCase{"ScaleRoundsToZero",
                      iniWith("", {{"PlayerScale", "1e-50"}}),
                      true,
                      {"PlayerScale is \"1e-50\", which is out of the range"}},
        DiagnosisCase{"TextAfterNumber",
                      iniWith("", {{"PedScaleMale", "0.8 ; men"}}),
                      false,
                      {"PedScaleMale is \"0.8 ; men\": the text after the number is ignored, so "
                       "it reads as 0.8."}},
        DiagnosisCase{"DecimalComma",
                      iniWith("", {{"PedScaleMale", "0,8"}}),
                      false,
                      {"PedScaleMale is \"0,8\": the decimal comma", "reads as 0."}},
        DiagnosisCase{
            "ZeroScale", iniWith("", {{"PedScaleMale", "0"}}), false, {"PedScaleMale is 0"}},
        DiagnosisCase{"NegativeScale",
                      iniWith("", {{"PedScaleFemale", "-1"}}),
                      false,
                      {"PedScaleFemale is negative (-1)"}},
        DiagnosisCase{"NoFile", std::nullopt, true, {"There is no settings file at Dwindler.ini"}},
        DiagnosisCase{"Utf8BomBeforeHeader",
                      "\xEF\xBB\xBF[SETTINGS]\n" + iniWith("").substr(11),
                      true,
                      {"UTF-8 byte-order mark"}},
        // Section names ignore case, so the mark hides a lower-case header just the same.
        DiagnosisCase{"Utf8BomBeforeLowerCaseHeader",
                      "\xEF\xBB\xBF[settings]\n" + iniWith("").substr(11),
                      true,
                      {"UTF-8 byte-order mark"}},
        DiagnosisCase{"NoSection",
                      "PedScaleMale=0.8\n",
                      true,
                      {"keys in a [SETTINGS] section: the plug-in uses the fallback set"}},
        DiagnosisCase{
            "EnabledOffButFallback",
            iniWith("Enabled=True", {{"PedScaleAnimals", "x"}}),
            true,
            {"it would be off, but the fallback set switches it on", "PedScaleAnimals is \"x\""}}),
    CaseName{});

TEST(CheckReport, ShortestDecimalReadsBackExactly) {
    EXPECT_EQ(companion::shortestDecimal(0.8f), "0.8");
    EXPECT_EQ(companion::shortestDecimal(1e-40f), "1e-40");
    EXPECT_EQ(companion::shortestDecimal(-0.0f), "-0");
    EXPECT_EQ(companion::shortestDecimal(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(companion::shortestDecimal(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(CheckReport, JsonHasValuesBitsAndDiagnosis) {
    TempFolder folder;
    const std::vector<KeyText> scales = {
        {"PedScaleMale", "0.8 ; men"}, {"PedScaleFemale", "inf"}, {"PedScaleAnimals", "1e-40"}};
    std::vector<KeyText> brokenPlayer = scales;
    brokenPlayer.push_back({"PlayerScale", "\"quoted\\\""});
    folder.write(kIniName, iniWith("Enabled=yes", brokenPlayer));
    const auto report = companion::checkSettings(kSettingsPath, "Dwindler.ini");
    const std::string json = companion::reportAsJson(report);
    EXPECT_THAT(json, HasSubstr("\"source\":\"fallback\""));
    EXPECT_THAT(json, HasSubstr("\"PlayerScale\":{\"found\":true,\"text\":\"quoted\\\\\","
                                "\"status\":\"not a number\"}"));

    folder.write(kIniName, iniWith("Enabled=yes", scales));
    const std::string good = companion::reportAsJson(companion::checkSettings(kSettingsPath, "x"));
    EXPECT_THAT(good, HasSubstr("\"source\":\"file\",\"values\":{\"enabled\":false"));
    EXPECT_THAT(good, HasSubstr("\"pedScaleMale\":{\"value\":0.8,\"bits\":\"0x3F4CCCCD\"}"));
    EXPECT_THAT(good, HasSubstr("\"pedScaleFemale\":{\"value\":\"inf\",\"bits\":\"0x7F800000\"}"));
    EXPECT_THAT(good, HasSubstr("\"pedScaleAnimals\":{\"value\":1e-40,\"bits\":\"0x000116C2\"}"));
}

TEST(CheckReport, TextNamesEveryKeyWithWhatWasRead) {
    TempFolder folder;
    folder.write(kIniName, "[SETTINGS]\nEnabled=True\nPedScaleMale=0,8\n");
    const std::string text =
        companion::reportAsText(companion::checkSettings(kSettingsPath, "my.ini"));
    EXPECT_THAT(text, HasSubstr("Settings file: my.ini\nThe plug-in uses the fallback set.\n"));
    EXPECT_THAT(text, HasSubstr("Enabled          on            read \"True\"\n"));
    EXPECT_THAT(text, HasSubstr("PedScaleMale     0.5           read \"0,8\"\n"));
    EXPECT_THAT(text, HasSubstr("PlayerScale      1             not in the file\n"));
}

}  // namespace
