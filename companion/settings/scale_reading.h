// What the plug-in makes of the text of one key, and the sentences that explain it: the bottom
// layer that the report, the writer and the settings window share, so that they can never
// disagree about what a file reads as or whether it falls back.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/words/messages.h"
#include "settings.h"

namespace companion {

enum class ScaleStatus { Ok, Missing, Empty, NotANumber, OutOfRange };

struct KeyReading {
    const char* key;
    bool found = false;
    std::string text;  // what the lookup gave the plug-in (the default text when not found)
};

struct ScaleReading {
    KeyReading reading;
    ScaleStatus status = ScaleStatus::Missing;
    float value = 0.0f;            // when status is Ok
    std::size_t numberLength = 0;  // characters of the text the number took, when Ok
};

// Whether two key names are the same key as the plug-in spells it.
inline bool sameKey(std::string_view a, std::string_view b) { return a == b; }

// The lookup's buffer size for a key of ours.
std::size_t bufferSizeOf(std::string_view key);

// What the plug-in makes of the text its lookup gave for a scale.
ScaleReading readScaleText(KeyReading reading);

// The text the plug-in's lookup gives for one of our keys in the [SETTINGS] section of these
// bytes, or nothing when the key is not there.
std::optional<std::string> lookupInBytes(std::string_view bytes, const char* key);

// Whether the plug-in reads a number for this scale from these bytes.
bool scaleReads(std::string_view bytes, const char* key);

// Whether the plug-in ignores these bytes and uses its fallback set: a scale it cannot read.
bool fallsBack(std::string_view bytes);

// What the plug-in reads from these bytes: its fallback set while a scale cannot be read, and a
// missing Enabled means on.
Settings readingOfBytes(std::string_view bytes);

// Our keys, Enabled first.
std::vector<const char*> ourKeys();

// The key of ours that a key name not ours was probably meant to be ("PedScaleMales", "player
// scale"), when one is close enough: at most two letters apart, blanks, '_', '-' and '.' and
// case aside. Nothing for a name of fewer than four letters.
const char* meantKey(std::string_view name);

// Whether a section name that is not SETTINGS was probably meant to be ("SETTING", "Setings").
bool nearSectionName(std::string_view name);

// The diagnosis of a scale's reading, one sentence each, as the report gives it.
std::vector<Finding> diagnoseScale(const ScaleReading& scale);
std::vector<Finding> diagnoseScaleText(const char* key, const std::string& text);

// The sentence on an Enabled key that holds `text`, when the plug-in would read it other than
// as written (any text but TRUE or true switches it off); `fallback` when the file falls back.
// Nothing when it reads as written, or when Enabled is missing, which means on.
std::vector<Finding> diagnoseEnabled(const KeyReading& enabled, bool fallback);
std::vector<Finding> diagnoseEnabledText(const std::string& text, bool fallback);

// The sentence on a scale key that is missing.
std::string missingScaleSentence(const char* key);

// How many keys the plug-in reads: Enabled and every scale. The sentences say "five".
inline constexpr std::size_t kKeyCount = 1 + std::size(kScaleKeys);
static_assert(kKeyCount == 5, "the catalogue's sentences count the keys");

// Text for a person: its letters as they are wherever it is well-formed UTF-8 (a Russian or
// Chinese folder name reads as written), and control characters and bytes that form no
// character shown as \xNN, which in a value read from the file points at a real mistake;
// quoted: the same in double quotes.
std::string printable(const std::string& text);
std::string quotedText(const std::string& text);

// A file or folder name, for a person: its characters as they are, in any script; control
// characters and bytes that are no UTF-8 character (a name Linux holds) shown as \xNN.
std::string printableName(const std::string& text);

// The shortest decimal text that reads back as exactly `value`: "0.8", "1e-40", "inf", "nan".
std::string shortestDecimal(float value);

}  // namespace companion
