// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <cstddef>
#include <string>

#include "companion/settings_report.h"

namespace companion {

std::string reportAsText(const SettingsReport& report);
// The text with every line longer than `width` broken at spaces, never inside a word (a word
// longer than a line stands alone). A bullet's ("  - ") next lines line up under its text;
// other lines continue two columns in.
std::string wrapText(const std::string& text, std::size_t width);

// The install findings and the running game's verdict, as the text report shows them.
std::string surroundingsAsText(const InstallReport& install, const GameReport& game);
std::string reportAsJson(const SettingsReport& report);

}  // namespace companion
