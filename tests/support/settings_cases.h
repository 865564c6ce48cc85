// Settings files and the record each must load into, shared by the native tests and the tests
// of the Windows library.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings.h"

namespace test_support {

// Compares floats by bit pattern, so -0.0, subnormals and NaN count exactly.
inline bool sameSettings(const Settings& a, const Settings& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    bool same = a.enabled == b.enabled;
    for (const ScaleKey& scale : kScaleKeys)
        same = same && bits(a.*scale.field) == bits(b.*scale.field);
    return same;
}

inline std::string describe(const Settings& s) {
    std::string text = std::string("{enabled ") + (s.enabled ? "true" : "false");
    for (const ScaleKey& scale : kScaleKeys) {
        text += std::string(", ") + scale.fieldName + " " + std::to_string(s.*scale.field);
    }
    return text + "}";
}

// A file with the given Enabled line (none when empty) and the four scales, in table order.
inline std::string iniWith(const std::string& enabledLine, const std::string& male = "0.8",
                           const std::string& female = "0.7", const std::string& animals = "0.6",
                           const std::string& player = "1.2") {
    const std::string values[] = {male, female, animals, player};
    static_assert(std::size(values) == std::size(kScaleKeys));
    std::string text = "[SETTINGS]\n";
    if (!enabledLine.empty()) text += enabledLine + "\n";
    for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
        text += std::string(kScaleKeys[i].key) + "=" + values[i] + "\n";
    }
    return text;
}

inline constexpr Settings kAsWritten{true, 0.8f, 0.7f, 0.6f, 1.2f};
inline constexpr Settings kWrittenButOff{false, 0.8f, 0.7f, 0.6f, 1.2f};

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // no file at all when empty
    Settings expected;
};

inline void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

inline const std::vector<LoadCase>& settingsFileCases() {
    static const std::vector<LoadCase> cases = {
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
        {"PlayerMissing",
         "[SETTINGS]\nEnabled=false\nPedScaleMale=2\nPedScaleFemale=2\n"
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
        {"All1023CharactersSeen", iniWith("", std::string(1022, '0') + "1"),
         Settings{true, 1.0f, 0.7f, 0.6f, 1.2f}},
    };
    return cases;
}

}  // namespace test_support
