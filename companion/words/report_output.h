// The settings report as text for a person, or as one JSON object for a program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "companion/install/game_find.h"
#include "companion/settings/settings_report.h"
#include "companion/words/text_width.h"

namespace companion {

std::string reportAsText(const SettingsReport& report);
// "a, b, c".
std::string joined(const std::vector<std::string>& texts);
// The install findings and the running game's verdict, as the text report shows them.
std::string surroundingsAsText(const InstallReport& install, const GameReport& game);
std::string reportAsJson(const SettingsReport& report);

// The versions of the pieces here, side by side: "RDR2.exe 1.0.1491.50, ScriptHookRDR2.dll
// 1.0.1491.17, dinput8.dll built 2019-11-06, Dwindler.asi 0.9.0.0"; "" when none told its version.
std::string versionsText(const InstallReport& pieces);

// The installs of the game found, each with what of ours and the script host's is there: for a
// person, and as one JSON object {"installs": [...]}.
struct FoundInstall {
    GameInstall install;
    InstallReport pieces;  // the install check of its folder
};
std::vector<FoundInstall> withPieces(const std::vector<GameInstall>& installs);
// What another part of a longer text (the help request) already shows, which the list of
// installs leaves out so that each thing is said once.
struct ShownElsewhere {
    std::string versionsOf;  // the folder whose versions are shown (pathText), "" for none
    bool scriptHostAfterUpdate = false;  // the sentence on a game update and the script host
};
std::string installsAsText(const std::vector<FoundInstall>& installs,
                           const ShownElsewhere& elsewhere = {});
std::string installsAsJson(const std::vector<FoundInstall>& installs);

}  // namespace companion
