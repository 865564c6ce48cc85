// What the plug-in makes of a settings file, key by key, with a plain-language diagnosis of
// every pitfall. The values come from the plug-in's own settings code.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "companion/settings/repairs.h"
#include "companion/settings/scale_reading.h"
#include "companion/settings/surroundings.h"
#include "settings.h"

namespace companion {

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
    bool utf8BomBeforeHeader = false;  // the mark hides the [SETTINGS] section on this system
    KeyReading enabled;
    std::array<ScaleReading, std::size(kScaleKeys)> scales;  // in the order of kScaleKeys
    Settings result{};                                       // what the plug-in would use
    bool fallback = false;                                   // whether `result` is the fallback set
    std::vector<Finding> diagnosis;
    std::vector<Repair> repairs;  // what --fix would repair in the file
    Surroundings around;          // filled in when the current folder's Dwindler.ini is checked
    EditSummary edit;             // filled in after a --set
};

// Reads the settings file at `path` (in the form the lookup takes, such as ".\Dwindler.ini")
// the way the plug-in does. `shownPath` is how the report names the file.
SettingsReport checkSettings(const char* path, const std::string& shownPath);

// Whether the report finds nothing to fix: in the file, the game folder or the running game.
bool noProblems(const SettingsReport& report);

}  // namespace companion
