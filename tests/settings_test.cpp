// Loading the settings file into the shared record.
#include "settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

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
    settings = Settings{!GetParam().expected.enabled, 9.0f, 9.0f, 9.0f, 9.0f};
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

    folder.write(kIniName, iniWith("", "0.3"));
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, Settings{true, 0.3f, 0.7f, 0.6f, 1.2f}));

    folder.remove(kIniName);
    loadSettings();
    EXPECT_TRUE(sameSettings(settings, kFallbackSettings));
}

TEST(IniReaderTest, ReadsTheFileItIsBoundTo) {
    TempFolder folder;
    folder.write("other.ini", "[settings]\nplayerscale = 2.5\n");
    const IniReader reader("other.ini");
    EXPECT_EQ(reader.readFloat("PlayerScale"), 2.5f);
    EXPECT_THROW(reader.readFloat("PedScaleMale"), std::invalid_argument);
    EXPECT_TRUE(reader.readEnabled());
}

}  // namespace
