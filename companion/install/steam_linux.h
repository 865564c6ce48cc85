// Steam for Linux, native or from Flathub, and the game it runs under Proton: the game folder in
// each library, the game's Wine prefix (which may sit in another library than the game), the
// Proton build chosen for the game and the launch options of the account last logged in. The
// files are Steam's own (libraryfolders.vdf, the app manifest, config.vdf, loginusers.vdf,
// localconfig.vdf), read as on Windows; a file that is missing or not what it should be is
// passed over.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

// Where to look: the Linux home, and how a Unix path from Steam's files ("/run/media/deck/SD")
// becomes one this program opens (itself natively; through the Z: drive under Wine).
struct SteamLinuxPlaces {
    std::filesystem::path home;  // empty: not looked at
    std::function<std::filesystem::path(const std::string&)> unixPath;
};

// One install of the game that a Steam for Linux names.
struct SteamLinuxInstall {
    std::filesystem::path steam;               // Steam's folder ("~/.local/share/Steam")
    std::filesystem::path folder;              // the game folder, the one that holds RDR2.exe
    std::filesystem::path prefix;              // compatdata/1174180/pfx, empty until Steam made it
    std::optional<std::string> proton;         // the build chosen for the game ("proton_9")
    std::optional<std::string> launchOptions;  // the game's, as Steam keeps them
};

// The Steam folders that exist under the home, each once: ~/.steam/steam,
// ~/.local/share/Steam, and the Flatpak's .local/share/Steam and data/Steam.
std::vector<std::filesystem::path> steamLinuxFolders(const SteamLinuxPlaces& places);

// Every install of the game those Steam folders name, in the order of the folders and their
// libraries.
std::vector<SteamLinuxInstall> findSteamLinuxInstalls(const SteamLinuxPlaces& places);

// The places of this system: $HOME natively, the same home through Z: under Wine, none on
// Windows itself.
SteamLinuxPlaces steamLinuxPlacesHere();

// The Proton build config.vdf maps the game to (CompatToolMapping, 1174180, name).
std::optional<std::string> protonBuildIn(std::string_view configVdf);

// The account id (the low 32 bits of the SteamID64) of the user loginusers.vdf marks as the most
// recent, the name of that user's folder in userdata/.
std::optional<std::uint32_t> mostRecentAccount(std::string_view loginUsers);

// The game's launch options in a localconfig.vdf.
std::optional<std::string> launchOptionsIn(std::string_view localConfig);

}  // namespace companion
