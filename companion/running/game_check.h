// A look into the running game: whether RDR2.exe runs, from which folder, and whether the script
// host, an .asi loader and the plug-in are loaded in it. The files in a folder can all be right
// while the game that runs did not load them: it started before they were copied, it took the
// system's dinput8.dll instead of the loader beside it (Wine and Proton do, without a DLL
// override), or it runs from another copy of the game.
//
// The facts come from the system (on Windows a snapshot of the processes and of each one's
// modules, taken with the least access there is; on Linux, where the game runs under Proton,
// /proc's command lines and memory maps; never writing to or holding the game); the
// verdict comes from those facts alone, so that it can be tested on any system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/words/messages.h"

namespace companion {

// Where a loaded module came from.
enum class ModuleFolder { Game, System, Other };

struct LoadedModule {
    std::string name;  // the file name, as the system gives it
    std::string path;  // the full path (UTF-8)
    ModuleFolder folder = ModuleFolder::Other;
};

// One running RDR2.exe, as the system shows it.
struct GameProcessFacts {
    unsigned long pid = 0;
    std::string folder;         // where its RDR2.exe is (UTF-8), "" when it could not be read
    bool thisFolder = false;    // the checked folder, by file identity
    bool readable = false;      // its module list could be taken
    bool accessDenied = false;  // ... and if not, because the system refused
    std::vector<LoadedModule> modules;
    bool pluginNewerThanGame = false;  // the checked folder's Dwindler.asi was written after the
                                       // process started
};

struct GameFacts {
    bool checked = false;  // looked for at all: on Windows always, on Linux when a game runs
    bool wine = false;     // the system is Wine or Proton
    std::vector<GameProcessFacts> processes;
};

// What the report says of one process.
struct GameProcessReport {
    unsigned long pid = 0;
    std::string folder;
    bool thisFolder = false;
    bool readable = false;
    bool scriptHost = false;
    std::optional<std::string> loader;        // the .asi loader's file name, when loaded
    std::optional<std::string> loaderFolder;  // "game", "system" or "other"
    bool plugin = false;
    std::optional<std::string> pluginPath;
    bool pluginNewerThanGame = false;
    Finding verdict;  // one sentence

    bool operator==(const GameProcessReport&) const = default;
};

struct GameReport {
    bool checked = false;
    bool running = false;
    std::vector<GameProcessReport> processes;
    std::string summary;  // "RDR2.exe is not running." when it is not; "" otherwise

    bool operator==(const GameReport&) const = default;
};

// The verdict on the facts. `folderLoaders` are the .asi loaders the install check found in the
// checked folder ("dinput8.dll", "version.dll", ...): a module of the same name is the loader.
GameReport judgeGame(const GameFacts& facts, const std::vector<std::string>& folderLoaders);

// Whether the running game asks something of the player: a game that runs but has not loaded
// this folder's Dwindler.asi (or loaded it from elsewhere, or before it was replaced), or one
// that could not be looked into. A game that is not running asks nothing.
bool gameNeedsAction(const GameReport& game);

// The facts of the running system, for the checked folder (Windows: game_processes.cpp; Linux:
// linux_processes.cpp).
GameFacts lookAtRunningGame(const std::filesystem::path& checkedFolder);

// The Steam launch option that makes Wine or Proton take the loader in the game's folder:
// WINEDLLOVERRIDES="dinput8=n,b" %command% for dinput8.dll.
std::string wineOverrideFor(const std::string& loader);

}  // namespace companion
