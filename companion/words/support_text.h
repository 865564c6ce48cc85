// One plain block of text for a help request in a forum: the versions side by side, the stores
// that name the game, the loaders, Wine or not, the running game's verdict, the five values with
// where they come from, and the diagnosis, each said once. It is said in the language in use
// (a LanguageOfThisThread chooses it: English unless the player asks otherwise). Paths under the
// player's profile folder are shown from %USERPROFILE%, so that no account name is posted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/settings_report.h"
#include "companion/words/report_output.h"

namespace companion {

struct SupportFacts {
    std::string tool;  // "dwindler-check 0.9.0"
    bool wine = false;
    std::vector<FoundInstall> installs;
    std::string gameFolder;  // the folder whose settings are shown, "" when none holds the game
    SettingsReport report;   // its Dwindler.ini, with the folder and the running game around it
};

std::string supportText(const SupportFacts& facts);

// `text` with each path under `profile` shown from `shownAs`: every spelling Windows takes as
// the same folder (any case of its letters, Latin, Greek or Cyrillic; / for \), compared as
// UTF-8 characters, and only where the next character ends a folder name, so that C:\Users\Al
// does not hide part of C:\Users\Alice.
std::string withProfileHidden(const std::string& text, const std::string& profile,
                              const std::string& shownAs);

// A folder to hide in the help-request text, and what stands for it there.
struct HiddenFolder {
    std::string folder;
    std::string shownAs;
};

// The folders that name the player's account: the profile folder (`profile`, UTF-8; "~" for
// the home folder natively), and under Wine or Proton the Linux home folder of `userName` as
// Windows programs see it.
std::vector<HiddenFolder> foldersToHide(const std::string& profile, const std::string& userName,
                                        bool wine);

// `text` with each of `folders` hidden, as withProfileHidden does.
std::string withFoldersHidden(std::string text, const std::vector<HiddenFolder>& folders);

// The facts of this system: the game folder is `current` when it holds the game, else the first
// install found; `tool` names the program asking.
SupportFacts supportFactsHere(const std::filesystem::path& current, const std::string& tool);

// The facts of this system for the settings file at `settings`, the one the settings window
// shows, with `folder` looked at around it (none for a file named on its own): the game folder
// when it holds the game.
SupportFacts supportFactsFor(const std::filesystem::path& settings,
                             const std::optional<std::filesystem::path>& folder,
                             const std::string& tool);

// The block as the player pastes it: supportText with the profile folder hidden.
std::string supportTextHere(const SupportFacts& facts);

}  // namespace companion
