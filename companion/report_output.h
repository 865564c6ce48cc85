// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <string>

#include "companion/settings_report.h"

namespace companion {

std::string reportAsText(const SettingsReport& report);
// The install findings and the running game's verdict, as the text report shows them.
std::string surroundingsAsText(const InstallReport& install, const GameReport& game);
std::string reportAsJson(const SettingsReport& report);

}  // namespace companion
