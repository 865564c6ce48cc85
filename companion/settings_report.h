// What the plug-in makes of a settings file, key by key, with a plain-language diagnosis of
// every pitfall. The values come from the plug-in's own settings code.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "companion/game_check.h"
#include "companion/install_check.h"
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

// What a --set did to the file before it was read for the report.
struct EditSummary {
    bool made = false;                 // the report follows an edit
    bool created = false;              // the file was made, with every key
    bool changed = true;               // false when the file already held the values
    std::vector<std::string> set;      // "PedScaleMale=0.6", in the order given
    std::vector<std::string> repairs;  // what else had to change, one sentence each
};

struct SettingsReport {
    std::string shownPath;
    bool fileFound = false;
    bool utf8BomBeforeHeader = false;
    KeyReading enabled;
    std::array<ScaleReading, std::size(kScaleKeys)> scales;  // in the order of kScaleKeys
    Settings result{};                                       // what the plug-in would use
    bool fallback = false;                                   // whether `result` is the fallback set
    std::vector<std::string> diagnosis;
    InstallReport install;  // filled in when the current folder's Dwindler.ini is checked
    GameReport game;        // the running game, looked at with the install check
    EditSummary edit;       // filled in after a --set
};

// Reads the settings file at `path` (in the form the lookup takes, such as ".\Dwindler.ini")
// the way the plug-in does. `shownPath` is how the report names the file.
SettingsReport checkSettings(const char* path, const std::string& shownPath);

// The diagnosis of a scale whose key holds `text`, one sentence each, as the report gives it.
std::vector<std::string> diagnoseScaleText(const char* key, const std::string& text);

// The report's sentence on an Enabled key that holds `text`, when the plug-in would read it other
// than as written (any text but TRUE or true switches it off); `fallback` when the file falls
// back. Nothing when it reads as written.
std::vector<std::string> diagnoseEnabledText(const std::string& text, bool fallback);

// The report's sentence on a scale key that is missing.
std::string missingScaleSentence(const char* key);

// How many keys the plug-in reads (Enabled and every scale), as a word for sentences: "five".
const char* keyCountWord();

// The shortest decimal text that reads back as exactly `value`: "0.8", "1e-40", "inf", "nan".
std::string shortestDecimal(float value);

}  // namespace companion
