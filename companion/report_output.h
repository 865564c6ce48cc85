// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/game_find.h"
#include "companion/settings_report.h"

namespace companion {

std::string reportAsText(const SettingsReport& report);
// "a, b, c".
std::string joined(const std::vector<std::string>& texts);
// The text with every line longer than `width` broken at spaces, never inside a word (a word
// longer than a line stands alone). A bullet's ("  - ") next lines line up under its text;
// other lines continue two columns in.
std::string wrapText(const std::string& text, std::size_t width);

// The install findings and the running game's verdict, as the text report shows them.
std::string surroundingsAsText(const InstallReport& install, const GameReport& game);
std::string reportAsJson(const SettingsReport& report);

// The versions of the pieces here, side by side: "RDR2.exe 1.0.1491.50, ScriptHookRDR2.dll
// 1.0.1491.17, dinput8.dll built 2019-11-06, Dwindler.asi 0.9.0.0"; "" when none told its version.
std::string versionsText(const InstallReport& pieces);

// Said beside the versions: which script host works with which game version is not ours to
// know, only that an update of the game stops it.
inline constexpr char kScriptHostAfterUpdate[] =
    "A game update stops ScriptHookRDR2 from working until the script host is updated itself: "
    "after one, get its newest version.";

// The installs of the game found, each with what of ours and the script host's is there: for a
// person, and as one JSON object {"installs": [...]}.
struct FoundInstall {
    GameInstall install;
    InstallReport pieces;  // the install check of its folder
};
std::vector<FoundInstall> withPieces(const std::vector<GameInstall>& installs);
std::string installsAsText(const std::vector<FoundInstall>& installs);
std::string installsAsJson(const std::vector<FoundInstall>& installs);

}  // namespace companion
