// Loading the settings file into the shared record.
#include "settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace test_support;

class LoadSettings : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettings, StoresFileOrFallback) {
    TempFolder folder;
    if (GetParam().file) folder.write(kIniName, *GetParam().file);
    // Whatever the record held before, every field is rewritten.
    Settings before{};
    // Enabled starts reversed and each scale at 9.0, so a field loadSettings left alone would fail
    // the comparison instead of matching by luck.
    before.enabled = !GetParam().expected.enabled;
    for (const ScaleKey& scale : kScaleKeys) before.*scale.field = 9.0f;
    settings = before;
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, GetParam().expected))
        << "got " << describe(settings) << ", want " << describe(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadSettings, ::testing::ValuesIn(settingsFileCases()),
                         test_support::CaseName{});

TEST(LoadSettingsOverTime, EveryCallReadsTheFileAgain) {
    TempFolder folder;
    folder.write(kIniName, iniWith("Enabled=false"));
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, kWrittenButOff));

    folder.write(kIniName, iniWith("", {{"PedScaleMale", "0.3"}}));
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, asWritten({{&Settings::pedScaleMale, 0.3f}})));

    // The record still holds 0.3 from the load before. Without the file it must go back to the
    // fallback, not keep the last values read.
    folder.remove(kIniName);
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, kFallbackSettings));
}

TEST(IniReaderTest, ReadsTheFileItIsBoundTo) {
    TempFolder folder;
    // Section and key are in lower case, spaces surround the equals sign and text follows the
    // number; none of this stops the read. 1e39 is a well-formed number, but a float ends near
    // 3.4e38.
    folder.write("other.ini", "[settings]\nplayerscale = 2.5 x\nPedScaleFemale=1e39\n");
    const IniReader reader("other.ini");
    const ScaleConversion player = reader.readScale("PlayerScale");
    EXPECT_EQ(player.error, ScaleError::None);
    EXPECT_EQ(player.value, 2.5f);
    // The end is counted in characters of the value: 2.5 takes three, and the x after the space is
    // left over.
    EXPECT_EQ(player.end, 3u);
    EXPECT_EQ(reader.readScale("PedScaleMale").error, ScaleError::NotANumber) << "missing";
    EXPECT_EQ(reader.readScale("PedScaleFemale").error, ScaleError::OutOfRange);
    // The file has no Enabled line, and that reads as on.
    EXPECT_TRUE(reader.readEnabled());
}

TEST(ReadSettings, YieldsTheRecordAndLeavesTheSharedOneAlone) {
    TempFolder folder;
    folder.write("other.ini", iniWith("Enabled=false", {{"PedScaleAnimals", "2"}}));
    // A known starting record, so that the check below can tell whether readSettings wrote to it.
    settings = Settings{};
    EXPECT_TRUE(sameSettings(readSettings("other.ini"),
                             asWritten({{&Settings::pedScaleAnimals, 2.0f}}, false)));
    EXPECT_TRUE(sameSettings(settings, Settings{})) << "only loadSettings writes the record";
    EXPECT_TRUE(sameSettings(readSettings("missing.ini"), kFallbackSettings));
}

// The record as players see it: the keys in the order the plug-in reads them, and the fallback
// set. Written out field by field on purpose: this is the one place that spells the layout.
TEST(SettingsRecord, KeysAndFallbackAsPlayersSeeThem) {
    std::vector<std::string> keys;
    for (const ScaleKey& scale : kScaleKeys) keys.emplace_back(scale.key);
    // Order counts in this comparison, so moving an entry of kScaleKeys fails it even when the
    // keys themselves stay the same.
    EXPECT_EQ(keys, (std::vector<std::string>{"PedScaleMale", "PedScaleFemale", "PedScaleAnimals",
                                              "PlayerScale"}));
    EXPECT_TRUE(sameSettings(kFallbackSettings, Settings{true, 0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_STREQ(kEnabledKey, "Enabled");
    EXPECT_STREQ(kSettingsSection, "SETTINGS");
    EXPECT_STREQ(kSettingsPath, ".\\Dwindler.ini");
}

}  // namespace
