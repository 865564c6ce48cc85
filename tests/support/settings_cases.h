// Settings files and the record each must load into, shared by the native tests and the tests
// of the Windows library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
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

// The text each scale key holds in a test's settings file unless the test says otherwise, and
// the value that text reads as: one row for every row of kScaleKeys, in the same order.
struct WrittenScale {
    const char* key;
    const char* text;
    float value;
};

inline constexpr WrittenScale kWrittenScales[] = {
    {"PedScaleMale", "0.8", 0.8f},
    {"PedScaleFemale", "0.7", 0.7f},
    {"PedScaleAnimals", "0.6", 0.6f},
    {"PlayerScale", "1.2", 1.2f},
};

constexpr bool writtenScalesFollowTheKeys() {
    if (std::size(kWrittenScales) != std::size(kScaleKeys)) return false;
    for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
        if (std::string_view(kWrittenScales[i].key) != kScaleKeys[i].key) return false;
    }
    return true;
}
static_assert(writtenScalesFollowTheKeys(), "one written text for each scale key, in its order");

// One key's line in a test file: its text, or no line at all (std::nullopt).
struct KeyText {
    const char* key;
    std::optional<std::string> text;
};

// A settings file: [SETTINGS], the given Enabled line (none when empty), then every scale key
// with its written text, except the keys `changed` names, which get the text given there or no
// line at all.
inline std::string iniWith(const std::string& enabledLine,
                           const std::vector<KeyText>& changed = {}) {
    for (const KeyText& change : changed) {
        const bool known =
            std::any_of(std::begin(kScaleKeys), std::end(kScaleKeys),
                        [&](const ScaleKey& k) { return k.key == std::string_view(change.key); });
        if (!known) throw std::invalid_argument(std::string("no scale key ") + change.key);
    }
    std::string text = "[SETTINGS]\n";
    if (!enabledLine.empty()) text += enabledLine + "\n";
    for (const WrittenScale& scale : kWrittenScales) {
        std::optional<std::string> value = scale.text;
        for (const KeyText& change : changed) {
            if (change.key == std::string_view(scale.key)) value = change.text;
        }
        if (value) text += std::string(scale.key) + "=" + *value + "\n";
    }
    return text;
}

// One scale of a record, named by its field.
struct ScaleValue {
    float Settings::*field;
    float value;
};

// The record a file of written texts loads into, with the scales `changed` names set as given.
constexpr Settings asWritten(std::initializer_list<ScaleValue> changed = {}, bool enabled = true) {
    Settings s{};
    s.enabled = enabled;
    for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
        s.*kScaleKeys[i].field = kWrittenScales[i].value;
    }
    for (const ScaleValue& change : changed) s.*change.field = change.value;
    return s;
}

inline constexpr Settings kAsWritten = asWritten();
inline constexpr Settings kWrittenButOff = asWritten({}, false);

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
        {"EnabledUpperCaseInlineComment", iniWith("Enabled=TRUE ; on"), kWrittenButOff},
        {"EnabledLongText", iniWith("Enabled=true" + std::string(300, ' ') + "x"), kWrittenButOff},
        {"FallbackOverridesFalseEnabled", iniWith("Enabled=false", {{"PlayerScale", ""}}),
         kFallbackSettings},
        {"MaleMissing", iniWith("", {{"PedScaleMale", std::nullopt}}), kFallbackSettings},
        {"PlayerMissing", iniWith("Enabled=false", {{"PlayerScale", std::nullopt}}),
         kFallbackSettings},
        {"FemaleNotANumber", iniWith("", {{"PedScaleFemale", "big"}}), kFallbackSettings},
        {"AnimalsEmpty", iniWith("", {{"PedScaleAnimals", ""}}), kFallbackSettings},
        {"ZeroNegativeLarge",
         iniWith("",
                 {{"PedScaleMale", "0"}, {"PedScaleFemale", "-1"}, {"PedScaleAnimals", "1000"}}),
         asWritten({{&Settings::pedScaleMale, 0.0f},
                    {&Settings::pedScaleFemale, -1.0f},
                    {&Settings::pedScaleAnimals, 1000.0f}})},
        {"TrailingComment", iniWith("", {{"PedScaleMale", "0.8 ; bigger"}}), kAsWritten},
        {"DecimalComma", iniWith("", {{"PedScaleMale", "0,8"}}),
         asWritten({{&Settings::pedScaleMale, 0.0f}})},
        {"Overflow", iniWith("", {{"PedScaleMale", "1e39"}}), kFallbackSettings},
        {"JustPastFloatMax", iniWith("", {{"PedScaleFemale", "3.4028236e38"}}), kFallbackSettings},
        {"FloatMax", iniWith("", {{"PedScaleMale", "3.4028235e38"}}),
         asWritten({{&Settings::pedScaleMale, std::bit_cast<float>(0x7F7FFFFFu)}})},
        {"RoundsToZero", iniWith("", {{"PlayerScale", "1e-50"}}), kFallbackSettings},
        {"Subnormal", iniWith("", {{"PedScaleMale", "1e-40"}}),
         asWritten({{&Settings::pedScaleMale, std::bit_cast<float>(0x000116C2u)}})},
        {"OnlyFirst1023CharactersSeen",
         iniWith("", {{"PedScaleMale", std::string(1023, '0') + "1"}}),
         asWritten({{&Settings::pedScaleMale, 0.0f}})},
        {"All1023CharactersSeen", iniWith("", {{"PedScaleMale", std::string(1022, '0') + "1"}}),
         asWritten({{&Settings::pedScaleMale, 1.0f}})},
    };
    return cases;
}

}  // namespace test_support
