// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <string>

#include "companion/settings_report.h"

namespace companion {

std::string reportAsText(const SettingsReport& report);
std::string reportAsJson(const SettingsReport& report);

}  // namespace companion
