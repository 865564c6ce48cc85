// The verdict on a settings file as both front ends show it: the report of the file as the
// plug-in reads it, with the game folder and the running game around it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "companion/settings/repairs.h"
#include "companion/settings/settings_report.h"
#include "companion/settings/surroundings.h"

namespace companion {

// The path the lookup takes for a settings file named by a player. The lookup searches the
// Windows folder for a bare file name, so a name without a folder gets the current folder's ".\"
// in front, as the plug-in's own path has.
std::string lookupPath(const std::string& path);

// The game folder and the running game around the current folder's Dwindler.ini; nothing for a
// named file (`namedFile`), whose folder need not be a game folder.
Surroundings lookAround(bool namedFile);
// The same around a game folder chosen elsewhere (the settings window's).
Surroundings lookAroundFolder(const std::filesystem::path& folder);

// What the plug-in would read now from the settings file, with its surroundings. `file` is the
// named file, or null for Dwindler.ini in the current folder; `shown` names it in the report.
SettingsReport reportNow(const char* file, const std::string& shown, const Surroundings& around);
// The same, with the repairs of the file's name and place (findFileRepairs) as a look made
// elsewhere found them, for a program that lists no folder on the thread that reports (the
// settings window's).
SettingsReport reportNow(const char* file, const std::string& shown, const Surroundings& around,
                         const std::vector<Repair>& misplaced);

}  // namespace companion
