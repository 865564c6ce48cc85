// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <string>

#include "tools/check/settings_report.h"

namespace check {

std::string reportAsText(const SettingsReport& report);
std::string reportAsJson(const SettingsReport& report);

}  // namespace check
