// Where the game is installed: the folders that the stores (Steam, the Rockstar Games Launcher,
// the Epic Games Store) record, and those of a running RDR2.exe. A folder counts only if it holds
// RDR2.exe, and the same folder found twice is one install.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/install/install_check.h"
#include "companion/install/steam_linux.h"
#include "companion/paths.h"
#include "companion/running/game_check.h"
#include "companion/words/messages.h"

namespace companion {

enum class Store { Steam, SteamLinux, Rockstar, Epic, Running };

// "steam", "steam-linux", "rockstar", "epic", "running": the names the JSON gives.
const char* storeKey(Store store);
// "Steam", "Steam for Linux", "Rockstar Games Launcher", "Epic Games Store": for a person. A
// running game is no store's name ("" for Running): whole sentences tell it.
std::string storeName(Store store);

struct GameInstall {
    GameInstall(std::filesystem::path where = {}, std::vector<Store> namedBy = {})
        : folder(std::move(where)), stores(std::move(namedBy)) {}

    std::filesystem::path folder;
    std::vector<Store> stores;  // in the order above
    // Under Proton (Steam for Linux): the game's Wine prefix, empty until Steam made it, and the
    // Proton build chosen for the game.
    std::filesystem::path prefix;
    std::optional<std::string> proton;
};

// The registry, as the finder reads it: the system's on Windows, a table in the tests.
class RegistryView {
  public:
    virtual ~RegistryView() = default;
    // A string value as UTF-8; `key` begins with its root, as "HKCU\Software\Valve\Steam".
    virtual std::optional<std::string> value(const std::string& key,
                                             const std::string& name) const = 0;
};

struct FindPlaces {
    const RegistryView* registry = nullptr;
    std::filesystem::path programData;                  // %PROGRAMDATA%, empty when unknown
    std::vector<SteamLinuxInstall> steamLinux;          // what Steam for Linux names
    std::vector<std::filesystem::path> runningFolders;  // where running RDR2.exe are
};

// Every install the places record, each once, in the order first found (Steam, Steam for Linux,
// Rockstar, Epic, then running games). A store file that cannot be read, or is not what it should
// be, is passed over; the others are still read.
std::vector<GameInstall> findInstalls(const FindPlaces& places);

// The install to open first: the one whose game runs, else the first found; nothing when there
// is none.
std::optional<std::size_t> preferredInstall(const std::vector<GameInstall>& installs);

// The places of this system: its registry and %PROGRAMDATA% on Windows, Steam for Linux in the
// Linux home (natively, and through Z: under Wine), and the folders of the games running now.
std::vector<GameInstall> findInstallsHere();
// The same with the running games given: those `running` names a folder of.
std::vector<GameInstall> findInstallsHere(const GameFacts& running);

// An install of the game found, with what of ours and the script host's is there.
struct FoundInstall {
    GameInstall install;
    InstallReport pieces;  // the install check of its folder
};
// Looks into each install's folder (checkInstall).
std::vector<FoundInstall> withPieces(const std::vector<GameInstall>& installs);

// In place of "RDR2.exe is not here: run dwindler-check in the game folder ...", where the game
// is: "RDR2.exe is not here: the game is in D:\Games\RDR2 (Steam). Run dwindler-check there,
// or put the plug-in there with dwindler-check --install "D:\Games\RDR2"." Nothing when no
// install was found.
std::optional<Finding> gameElsewhereSentence(const std::vector<GameInstall>& installs);

// A store file's text, or nothing when it is not a regular file or too large to be one.
std::optional<std::string> readStoreFile(const std::filesystem::path& path);

// "Steam, Epic Games Store": the stores that name the install, for a person; a running game is
// not among them.
std::string storeNames(const GameInstall& install);

// "D:\Games\RDR2 (Steam, running now)": the folder with the stores that name it, and whether the
// game runs from it, as --find lists it and the window's drop-down shows it. A line of its own,
// never put into another sentence.
std::string installText(const GameInstall& install);

}  // namespace companion
