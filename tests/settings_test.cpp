// Loading the settings file into the shared record.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "settings.h"
#include "tests/support/temp_folder.h"
#include "tests/support/case_name.h"

namespace {

using test_support::kIniName;
using test_support::TempFolder;

// Compares floats by bit pattern, so -0.0, subnormals and NaN count exactly.
bool sameSettings(const Settings& a, const Settings& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return a.enabled == b.enabled && bits(a.pedScaleMale) == bits(b.pedScaleMale) &&
           bits(a.pedScaleFemale) == bits(b.pedScaleFemale) &&
           bits(a.pedScaleAnimals) == bits(b.pedScaleAnimals) &&
           bits(a.playerScale) == bits(b.playerScale);
}

std::string describe(const Settings& s) {
    return std::string("{enabled ") + (s.enabled ? "true" : "false") +
           ", male " + std::to_string(s.pedScaleMale) + ", female " +
           std::to_string(s.pedScaleFemale) + ", animals " + std::to_string(s.pedScaleAnimals) +
           ", player " + std::to_string(s.playerScale) + "}";
}

// A file with the given Enabled line (none when empty) and the four scales.
std::string iniWith(const std::string& enabledLine, const std::string& male = "0.8",
                    const std::string& female = "0.7", const std::string& animals = "0.6",
                    const std::string& player = "1.2") {
    std::string text = "[SETTINGS]\n";
    if (!enabledLine.empty()) text += enabledLine + "\n";
    text += "PedScaleMale=" + male + "\nPedScaleFemale=" + female + "\nPedScaleAnimals=" + animals +
            "\nPlayerScale=" + player + "\n";
    return text;
}

constexpr Settings kAsWritten{true, 0.8f, 0.7f, 0.6f, 1.2f};
constexpr Settings kWrittenButOff{false, 0.8f, 0.7f, 0.6f, 1.2f};

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // no file at all when empty
    Settings expected;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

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

const LoadCase kLoadCases[] = {
    {"NoFile", std::nullopt, kFallbackSettings},
    {"NoSection", "[OTHER]\nPedScaleMale=0.8\n", kFallbackSettings},
    {"EnabledUpper", iniWith("Enabled=TRUE"), kAsWritten},
    {"EnabledLower", iniWith("Enabled=true"), kAsWritten},
    {"EnabledMissing", iniWith(""), kAsWritten},
    {"EnabledQuoted", iniWith("Enabled=\"true\""), kAsWritten},
    {"EnabledFalse", iniWith("Enabled=false"), kWrittenButOff},
    {"EnabledTitleCase", iniWith("Enabled=True"), kWrittenButOff},
    {"EnabledOne", iniWith("Enabled=1"), kWrittenButOff},
    {"EnabledYes", iniWith("Enabled=yes"), kWrittenButOff},
    {"EnabledEmpty", iniWith("Enabled="), kWrittenButOff},
    {"EnabledInlineComment", iniWith("Enabled=true ; on"), kWrittenButOff},
    {"EnabledLongText", iniWith("Enabled=true" + std::string(300, ' ') + "x"), kWrittenButOff},
    {"FallbackOverridesFalseEnabled", iniWith("Enabled=false", "0.8", "0.7", "0.6", ""),
     kFallbackSettings},
    {"MaleMissing", "[SETTINGS]\nPedScaleFemale=1\nPedScaleAnimals=1\nPlayerScale=1\n",
     kFallbackSettings},
    {"PlayerMissing", "[SETTINGS]\nEnabled=false\nPedScaleMale=2\nPedScaleFemale=2\n"
                      "PedScaleAnimals=2\n",
     kFallbackSettings},
    {"FemaleNotANumber", iniWith("", "0.8", "big"), kFallbackSettings},
    {"AnimalsEmpty", iniWith("", "0.8", "0.7", ""), kFallbackSettings},
    {"ZeroNegativeLarge", iniWith("", "0", "-1", "1000"),
     Settings{true, 0.0f, -1.0f, 1000.0f, 1.2f}},
    {"TrailingComment", iniWith("", "0.8 ; bigger"), kAsWritten},
    {"DecimalComma", iniWith("", "0,8"), Settings{true, 0.0f, 0.7f, 0.6f, 1.2f}},
    {"Overflow", iniWith("", "1e39"), kFallbackSettings},
    {"JustPastFloatMax", iniWith("", "0.8", "3.4028236e38"), kFallbackSettings},
    {"FloatMax", iniWith("", "3.4028235e38"),
     Settings{true, std::bit_cast<float>(0x7F7FFFFFu), 0.7f, 0.6f, 1.2f}},
    {"RoundsToZero", iniWith("", "0.8", "0.7", "0.6", "1e-50"), kFallbackSettings},
    {"Subnormal", iniWith("", "1e-40"),
     Settings{true, std::bit_cast<float>(0x000116C2u), 0.7f, 0.6f, 1.2f}},
    {"OnlyFirst1023CharactersSeen", iniWith("", std::string(1023, '0') + "1"),
     Settings{true, 0.0f, 0.7f, 0.6f, 1.2f}},
};

INSTANTIATE_TEST_SUITE_P(Files, LoadSettings, ::testing::ValuesIn(kLoadCases),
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
