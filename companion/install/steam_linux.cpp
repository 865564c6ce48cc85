/*
 * Follows Steam's own files from the home folder down to the installs of the game.
 * findSteamLinuxInstalls goes through the Steam folders that exist; for each, installsOf gathers
 * the libraries, makes an entry for every library whose app manifest names a folder, and fills in
 * the prefix, the Proton build and the launch options. The readers at the end take only a file's
 * text and touch no disk. The home and the path converter arrive together in SteamLinuxPlaces, and
 * an empty home ends the search before the converter is called.
 */
#include "companion/install/steam_linux.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "companion/install/game_find.h"
#include "companion/install/store_files.h"

#ifdef _WIN32
#include "companion/running/wine.h"
#endif

namespace companion {

namespace fs = std::filesystem;

namespace {

// Whether a value's keys, outermost first, end with `tail` (the keys as readVdf gives them: in
// lower case).
bool endsWith(const std::vector<std::string_view>& keys,
              const std::vector<std::string_view>& tail) {
    // Must come before the subtraction, which is unsigned and would wrap round for a value nested
    // less deep than the tail. With seven keys and a tail of three, skip is 4 and keys 4 to 6 are
    // compared.
    if (keys.size() < tail.size()) return false;
    const std::size_t skip = keys.size() - tail.size();
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (keys[skip + i] != tail[i]) return false;
    }
    return true;
}

bool isSteamId(std::string_view text) {
    // Nineteen digits at most, since any number of that length fits in 64 bits: the std::stoull in
    // mostRecentAccount then cannot throw for a text that passed here.
    if (text.empty() || text.size() > 19) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::optional<std::string> fileText(const fs::path& path) { return readStoreFile(path); }

// The libraries a Steam folder lists, itself first, as paths this program opens.
std::vector<fs::path> librariesOf(const fs::path& steam, const SteamLinuxPlaces& places) {
    std::vector<fs::path> libraries{steam};
    const std::optional<std::string> list = fileText(steam / "steamapps" / "libraryfolders.vdf");
    if (!list) return libraries;
    for (const std::string& library : steamLibraries(*list)) {
        const fs::path path = places.unixPath(library);
        // Steam's list may name the Steam folder itself, or one library through two spellings;
        // without this test the same install would be found twice. A library that cannot be looked
        // at matches nothing and is added, and its manifest then simply fails to read.
        const bool known = std::any_of(libraries.begin(), libraries.end(),
                                       [&](const fs::path& seen) { return sameFile(seen, path); });
        if (!known) libraries.push_back(path);
    }
    return libraries;
}

// The game's prefix in whichever library holds one.
fs::path prefixIn(const std::vector<fs::path>& libraries) {
    for (const fs::path& library : libraries) {
        fs::path prefix = library / "steamapps" / "compatdata" / std::string(kSteamAppId) / "pfx";
        // The error_code form makes a missing or unreadable folder count as no prefix here instead
        // of throwing, so the search goes on to the next library.
        std::error_code error;
        if (fs::is_directory(prefix, error)) return prefix;
    }
    return {};
}

std::optional<std::string> launchOptionsOf(const fs::path& steam) {
    const std::optional<std::string> users = fileText(steam / "config" / "loginusers.vdf");
    // The options are kept per account, so the account has to be known first. Any link that fails
    // on the way, from the login file to the key itself, gives nothing.
    const std::optional<std::uint32_t> account = users ? mostRecentAccount(*users) : std::nullopt;
    if (!account) return std::nullopt;
    const std::optional<std::string> config =
        fileText(steam / "userdata" / std::to_string(*account) / "config" / "localconfig.vdf");
    return config ? launchOptionsIn(*config) : std::nullopt;
}

void installsOf(const fs::path& steam, const SteamLinuxPlaces& places,
                std::vector<SteamLinuxInstall>& found) {
    const std::vector<fs::path> libraries = librariesOf(steam, places);
    const std::string manifestName = "appmanifest_" + std::string(kSteamAppId) + ".acf";
    for (const fs::path& library : libraries) {
        const std::optional<std::string> manifest = fileText(library / "steamapps" / manifestName);
        const std::optional<std::string> folder =
            manifest ? steamInstallDir(*manifest) : std::nullopt;
        if (!folder) continue;
        SteamLinuxInstall install;
        install.steam = steam;
        install.folder = library / "steamapps" / "common" / pathFromUtf8(*folder);
        // Searched for in all the libraries, not just the one with the manifest. The prefix, the
        // build and the options depend on the Steam folder alone, so two installs under one Steam
        // get the same ones.
        install.prefix = prefixIn(libraries);
        const std::optional<std::string> config = fileText(steam / "config" / "config.vdf");
        install.proton = config ? protonBuildIn(*config) : std::nullopt;
        install.launchOptions = launchOptionsOf(steam);
        found.push_back(std::move(install));
    }
}

}  // namespace

std::vector<fs::path> steamLinuxFolders(const SteamLinuxPlaces& places) {
    std::vector<fs::path> folders;
    if (places.home.empty()) return folders;
    const fs::path flatpak = places.home / ".var" / "app" / "com.valvesoftware.Steam";
    for (const fs::path& candidate :
         {places.home / ".steam" / "steam", places.home / ".local" / "share" / "Steam",
          flatpak / ".local" / "share" / "Steam", flatpak / "data" / "Steam"}) {
        std::error_code error;
        if (!fs::is_directory(candidate, error)) continue;
        // ~/.steam/steam is usually a link to one of the others.
        const bool known = std::any_of(folders.begin(), folders.end(), [&](const fs::path& seen) {
            return sameFile(seen, candidate);
        });
        // Named by where it is, not by the link that led to it.
        const fs::path real = fs::canonical(candidate, error);
        if (!known) folders.push_back(error ? candidate : real);
    }
    return folders;
}

std::vector<SteamLinuxInstall> findSteamLinuxInstalls(const SteamLinuxPlaces& places) {
    std::vector<SteamLinuxInstall> found;
    for (const fs::path& steam : steamLinuxFolders(places)) installsOf(steam, places, found);
    return found;
}

SteamLinuxPlaces steamLinuxPlacesHere() {
    SteamLinuxPlaces places;
#ifdef _WIN32
    if (!isRunningUnderWine()) return places;
    // Wine shows the Unix file system as the drive Z:.
    places.unixPath = [](const std::string& text) { return pathFromUtf8("Z:" + text); };
    // Wine gives the Linux home as WINEHOMEDIR, written \??\Z:\home\deck; HOME stays on the
    // Linux side. The wide variable: a home's name may have letters the ANSI code page lacks.
    const wchar_t* wineHome = _wgetenv(L"WINEHOMEDIR");
    std::wstring_view home = wineHome ? wineHome : L"";
    if (home.substr(0, 4) == L"\\??\\") home.remove_prefix(4);
    if (home.size() > 2 && home[1] == L':') places.home = fs::path(std::wstring(home));
#else
    places.unixPath = [](const std::string& text) { return pathFromUtf8(text); };
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') places.home = pathFromUtf8(home);
#endif
    return places;
}

std::optional<std::string> protonBuildIn(std::string_view configVdf) {
    const auto document = readVdf(configVdf);
    if (!document) return std::nullopt;
    for (const VdfValue& value : document->values) {
        // Only the last three keys are compared, so the objects around the mapping may have any
        // name. An entry with an empty name counts as no build chosen.
        if (endsWith(document->keysOf(value), {"compattoolmapping", kSteamAppId, "name"}) &&
            !value.text.empty()) {
            return value.text;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> mostRecentAccount(std::string_view loginUsers) {
    const auto document = readVdf(loginUsers);
    if (!document) return std::nullopt;
    for (const VdfValue& value : document->values) {
        const std::vector<std::string_view> keys = document->keysOf(value);
        if (keys.size() != 3 || keys[0] != "users" || keys[2] != "mostrecent" ||
            value.text != "1" || !isSteamId(keys[1])) {
            continue;
        }
        // The low half of the number is the account: 76561197960265828 is 0x0110000100000064, and
        // the mask leaves 0x64, account 100.
        return static_cast<std::uint32_t>(std::stoull(std::string(keys[1])) & 0xFFFFFFFFu);
    }
    return std::nullopt;
}

std::optional<std::string> launchOptionsIn(std::string_view localConfig) {
    const auto document = readVdf(localConfig);
    if (!document) return std::nullopt;
    const std::vector<std::string_view> path = {
        "userlocalconfigstore", "software", "valve", "steam", "apps", kSteamAppId, "launchoptions"};
    for (const VdfValue& value : document->values) {
        // The whole path must match, so the same app id under another branch is not taken. Options
        // that are present but empty come back as an empty string, not as nothing.
        if (document->keysOf(value) == path) return value.text;
    }
    return std::nullopt;
}

}  // namespace companion
