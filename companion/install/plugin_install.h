// Putting the plug-in into a game folder and taking it out again, as the settings window's
// Install, Update and Remove buttons and the checker's --install and --remove do. A player's
// Dwindler.ini is never overwritten, Dwindler.asi is replaced in one step (a temporary file
// renamed over it), and nothing is touched while the game runs with the plug-in loaded.
#pragma once

#include <filesystem>
#include <string>

#include "companion/install/file_version.h"
#include "companion/install/install_check.h"
#include "companion/running/game_check.h"

namespace companion {

// What a game folder needs of the Dwindler.asi beside the tools.
enum class PluginNeed {
    Nothing,  // it has the same or a newer one, or there is none beside the tools to give
    Install,  // it has none
    Update,   // it has an older one, or one whose version cannot be read
};
PluginNeed pluginNeed(const InstallReport& gameFolder, bool besideExists,
                      const FileVersion& beside);

// The plain sentence that goes with Install or Update: "Dwindler.asi is not in this game
// folder yet." / "This game folder has Dwindler.asi 0.8.0.0; 0.9.0.0 is beside this program."
std::string pluginNeedSentence(PluginNeed need, const InstallReport& gameFolder,
                               const FileVersion& beside);

// Why a change was not made, where a caller does something of its own about it.
enum class ChangeRefusal {
    None,
    GameRunning,    // the game runs with Dwindler.asi loaded from this folder
    NotGameFolder,  // no RDR2.exe there
    Administrator,  // the system refused to write in the folder
    NoRelease,      // no Dwindler.asi beside the tools to copy
    Other,
};

struct PluginChange {
    bool done = false;
    bool needsAdministrator = false;  // the system refused to write in the folder
    ChangeRefusal refusal = ChangeRefusal::None;
    std::string sentence;  // what was done, or why nothing was
};

// The sentence of a refusal for a change that was to install (else remove) in `gameFolder`,
// as the change itself says it: for the window, which learns the reason from an elevated copy
// of itself by its exit status alone. Empty for None and Other.
std::string refusalSentence(ChangeRefusal why, bool installing,
                            const std::filesystem::path& gameFolder);

// The elevated copy's exit status for a change, and the refusal that status stands for. 0 is
// done; a status this program never gives (a crash, a wrong command line) is Other.
int elevatedStatus(const PluginChange& change);
ChangeRefusal refusalOfStatus(int status);
// The status of an elevated command line that is not one this program writes.
constexpr int kElevatedUsageStatus = 64;

// The arguments that make the settings window's elevated copy install (else remove, with the
// settings file when `settingsToo`) in `gameFolder` (UTF-8), each quoted by the command line's
// rules: "--install \"D:\\\"" for a drive root.
std::string elevatedArguments(bool installing, bool settingsToo, const std::string& gameFolder);

// What the window says when the elevated copy ended with `status`.
std::string elevatedSentence(int status, bool installing, const std::filesystem::path& gameFolder);

// Whether a running game has loaded Dwindler.asi from this folder (or its scripts\ or
// plugins\ folder): then the file cannot be replaced or removed.
bool pluginLoadedFrom(const GameReport& running);

// Copies Dwindler.asi from `from` into `gameFolder`, and Dwindler.ini too when the game folder
// has none. `running` is the running game's verdict for the game folder.
PluginChange installPlugin(const std::filesystem::path& from,
                           const std::filesystem::path& gameFolder, const GameReport& running);

// Deletes Dwindler.asi from the game folder, and its Dwindler.ini when `settingsToo`.
PluginChange removePlugin(const std::filesystem::path& gameFolder, bool settingsToo,
                          const GameReport& running);

// The running game's verdict for a folder, as the two above want it.
GameReport runningGameFor(const std::filesystem::path& gameFolder);

}  // namespace companion
