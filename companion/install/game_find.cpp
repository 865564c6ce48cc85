/*
 * Gathers candidate folders from the store records and the running games, then keeps those that
 * hold the game and merges the ones that are the same folder. The per-store helpers append to one
 * list of candidates without checking them, and findInstalls does the checking and merging, so the
 * order in which the helpers run decides the order of the installs and of the stores in each.
 * findInstallsHere fills a FindPlaces from the current system and hands it to findInstalls. The
 * remaining functions turn the resulting installs into names and sentences for a person.
 */
#include "companion/install/game_find.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "companion/command_line.h"
#include "companion/install/install_check.h"
#include "companion/install/store_files.h"
#include "companion/running/game_check.h"
#include "companion/utf16.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace companion {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> storeFile(const fs::path& path) { return readStoreFile(path); }

// A candidate before any check: the folder may be gone, lack the game or repeat another candidate.
struct Found {
    fs::path folder;
    Store store;
    // Points into FindPlaces::steamLinux and owns nothing, so the places must outlive the list of
    // candidates.
    const SteamLinuxInstall* steamLinux = nullptr;  // for Store::SteamLinux
};

// Goes from Steam's own folder to its libraries, and from each library's manifest to the game's
// folder. A library listed twice only gives a repeated candidate, which findInstalls merges.
void steamInstalls(const FindPlaces& places, std::vector<Found>& found) {
    // The current user's value comes first; the machine-wide one is asked only when that is
    // missing or empty.
    std::optional<std::string> steam =
        places.registry->value("HKCU\\Software\\Valve\\Steam", "SteamPath");
    if (!steam || steam->empty()) {
        steam = places.registry->value("HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath");
    }
    if (!steam || steam->empty()) return;
    const fs::path steamFolder = pathFromUtf8(unquotedPath(*steam));
    // Steam's own folder is a library too, so it is searched even when neither list can be read.
    std::vector<fs::path> libraries{steamFolder};
    for (const fs::path& list : {steamFolder / "steamapps" / "libraryfolders.vdf",
                                 steamFolder / "config" / "libraryfolders.vdf"}) {
        const std::optional<std::string> text = storeFile(list);
        if (!text) continue;
        for (const std::string& library : steamLibraries(*text)) {
            libraries.push_back(pathFromUtf8(library));
        }
    }
    // The "apps" lists may be stale: each library's manifest decides.
    for (const fs::path& library : libraries) {
        // The manifest sits in steamapps, while the folder name it gives is relative to
        // steamapps/common of the same library. A library without a manifest for this game is
        // passed over.
        const std::optional<std::string> manifest =
            storeFile(library / "steamapps" / ("appmanifest_" + std::string(kSteamAppId) + ".acf"));
        if (!manifest) continue;
        const std::optional<std::string> folder = steamInstallDir(*manifest);
        if (folder)
            found.push_back(
                {library / "steamapps" / "common" / pathFromUtf8(*folder), Store::Steam});
    }
}

// Asks both the launcher's key and the uninstall entry, since either may be absent. When both name
// one folder, findInstalls makes a single install of it.
void rockstarInstalls(const FindPlaces& places, std::vector<Found>& found) {
    const std::string launcher =
        "HKLM\\SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";
    const std::string uninstall =
        "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Red Dead "
        "Redemption 2";
    for (const auto& [key, name] :
         {std::pair{launcher, "InstallFolder"}, std::pair{uninstall, "InstallLocation"}}) {
        const std::optional<std::string> folder = places.registry->value(key, name);
        // The test is on the unquoted text, so a value of nothing but a pair of quotes does not
        // become a candidate with an empty path.
        if (folder && !unquotedPath(*folder).empty()) {
            found.push_back({pathFromUtf8(unquotedPath(*folder)), Store::Rockstar});
        }
    }
}

// Reads each .item manifest in the launcher's folder and takes the install location it gives.
// Items of other games are not sorted out here: their folders drop out in findInstalls, because
// they do not hold the game.
void epicInstalls(const FindPlaces& places, std::vector<Found>& found) {
    if (places.programData.empty()) return;
    const fs::path manifests =
        places.programData / "Epic" / "EpicGamesLauncher" / "Data" / "Manifests";
    std::error_code error;
    std::vector<fs::path> items;
    // A missing folder sets the error in the constructor, so the loop never starts. An error
    // midway ends the loop, but the items gathered until then are still read.
    for (fs::directory_iterator entry(manifests, error), end; !error && entry != end;
         entry.increment(error)) {
        // The extension is compared without regard to ASCII case, so "A1.ITEM" is taken as well as
        // "a1.item".
        if (isFileName(entry->path().extension().native(), ".item")) items.push_back(entry->path());
    }
    // A directory lists its entries in no set order, and the order here decides which install
    // comes first when several manifests lead to one.
    std::sort(items.begin(), items.end());  // the same order every time
    for (const fs::path& item : items) {
        const std::optional<std::string> text = storeFile(item);
        if (!text) continue;
        if (const auto folder = epicInstallLocation(*text)) {
            found.push_back({pathFromUtf8(*folder), Store::Epic});
        }
    }
}

}  // namespace

std::optional<std::string> readStoreFile(const fs::path& path) {
    std::error_code error;
    // The status follows symbolic links, so a link to a regular file is read. A folder or a device
    // is refused before it is opened.
    if (!fs::is_regular_file(fs::status(path, error)) || error) return std::nullopt;
    // The size is checked before the reading, so an oversized file never gets loaded into memory.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kStoreFileLimit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Running leaves the switch and takes the final return, which also gives a result for a value
// outside the enumeration.
const char* storeKey(Store store) {
    switch (store) {
        case Store::Steam:
            return "steam";
        case Store::SteamLinux:
            return "steam-linux";
        case Store::Rockstar:
            return "rockstar";
        case Store::Epic:
            return "epic";
        case Store::Running:
            break;
    }
    return "running";
}

std::string storeName(Store store) {
    switch (store) {
        case Store::Steam:
            return "Steam";
        case Store::SteamLinux:
            return "Steam for Linux";
        case Store::Rockstar:
            return "Rockstar Games Launcher";
        case Store::Epic:
            return "Epic Games Store";
        case Store::Running:
            break;
    }
    return "";
}

// Returns an index into the given list, not a copy. It fits the result of withPieces too, which
// keeps the same order.
std::optional<std::size_t> preferredInstall(const std::vector<GameInstall>& installs) {
    if (installs.empty()) return std::nullopt;
    for (std::size_t i = 0; i < installs.size(); ++i) {
        const std::vector<Store>& stores = installs[i].stores;
        if (std::find(stores.begin(), stores.end(), Store::Running) != stores.end()) return i;
    }
    return 0;
}

namespace {

bool runsFrom(const GameInstall& install) {
    return std::find(install.stores.begin(), install.stores.end(), Store::Running) !=
           install.stores.end();
}

// "D:\Games\RDR2 (Steam)": the folder with the stores that name it, values alone.
std::string namedFolder(const GameInstall& install) {
    const std::string folder = pathText(install.folder);
    const std::string stores = storeNames(install);
    return stores.empty() ? folder : folder + " (" + stores + ")";
}

// A finding under `code`, said in the words of `id`: the JSON's code stays the same whichever
// sentence tells the case.
Finding findingAs(msg::Id code, msg::Id id, std::initializer_list<Placeholder> values) {
    // The code comes from one message id and the words from another. With game_elsewhere as code
    // and game_elsewhere_running as id, the finding keeps the first one's code but reads as the
    // second.
    return Finding{msg::kCodes[code], say(id, values)};
}

}  // namespace

std::optional<Finding> gameElsewhereSentence(const std::vector<GameInstall>& installs) {
    if (installs.empty()) return std::nullopt;
    const std::string first = pathText(installs.front().folder);
    // The path is quoted for use on a command line here, while the folder shown in the sentence
    // stays as it is.
    const std::string argument = quotedArgument(first);
    if (installs.size() == 1) {
        const std::string stores = storeNames(installs[0]);
        // An install known only from its process has no store names, so it needs a sentence
        // without them. Stores {Steam, Running} give "Steam" and game_elsewhere_running_stores;
        // {Running} alone gives an empty text and game_elsewhere_running.
        const msg::Id id = !runsFrom(installs[0]) ? msg::game_elsewhere
                           : stores.empty()       ? msg::game_elsewhere_running
                                                  : msg::game_elsewhere_running_stores;
        return findingAs(msg::game_elsewhere, id,
                         {{"folder", first}, {"stores", stores}, {"argument", argument}});
    }
    std::string folders;
    // Points at an element of the caller's list; the first running install is kept when there are
    // several.
    const GameInstall* running = nullptr;
    for (const GameInstall& install : installs) {
        // Folders are joined with "; " and carry only their store names, since the running one is
        // told by its own placeholder below.
        folders += (folders.empty() ? "" : "; ") + namedFolder(install);
        if (!running && runsFrom(install)) running = &install;
    }
    if (!running) {
        return finding(msg::game_elsewhere_several, {{"folders", folders}, {"argument", argument}});
    }
    return findingAs(
        msg::game_elsewhere_several, msg::game_elsewhere_several_running,
        {{"folders", folders}, {"running", pathText(running->folder)}, {"argument", argument}});
}

// Looks into the folders afresh on each call, and gives one entry for each install, in the given
// order.
std::vector<FoundInstall> withPieces(const std::vector<GameInstall>& installs) {
    std::vector<FoundInstall> found;
    found.reserve(installs.size());
    for (const GameInstall& install : installs) {
        found.push_back({install, checkInstall(install.folder)});
    }
    return found;
}

std::string storeNames(const GameInstall& install) {
    std::string out;
    for (Store store : install.stores) {
        // Skipped before the separator is added, so {Steam, Running} gives "Steam" with nothing
        // trailing.
        if (store == Store::Running) continue;  // told by whole sentences (installText)
        out += (out.empty() ? "" : say(msg::list_separator)) + storeName(store);
    }
    return out;
}

std::string installText(const GameInstall& install) {
    if (!runsFrom(install)) return namedFolder(install);
    const std::string folder = pathText(install.folder);
    const std::string stores = storeNames(install);
    return stores.empty()
               ? say(msg::install_running, {{"folder", folder}})
               : say(msg::install_running_stores, {{"folder", folder}, {"stores", stores}});
}

// Collects first and merges afterwards. The sources are asked in the order of the Store
// enumeration, which is what puts each install's stores in that order; a new source has to be
// added at its matching place.
std::vector<GameInstall> findInstalls(const FindPlaces& places) {
    std::vector<Found> found;
    if (places.registry) {
        steamInstalls(places, found);
    }
    for (const SteamLinuxInstall& install : places.steamLinux) {
        // The address is that of the element in places, not of a copy, so it stays valid through
        // the merge below.
        found.push_back({install.folder, Store::SteamLinux, &install});
    }
    if (places.registry) rockstarInstalls(places, found);
    epicInstalls(places, found);
    for (const fs::path& folder : places.runningFolders) found.push_back({folder, Store::Running});

    std::vector<GameInstall> installs;
    for (const Found& candidate : found) {
        if (!holdsGame(candidate.folder)) continue;
        // Compares the folders themselves with sameFile rather than their spelling, so two records
        // may write one folder differently. The spelling found first is the one kept.
        auto same = std::find_if(installs.begin(), installs.end(), [&](const GameInstall& known) {
            return sameFile(known.folder, candidate.folder);
        });
        if (same == installs.end()) {
            GameInstall added;
            added.folder = candidate.folder.lexically_normal();
            installs.push_back(std::move(added));
            // The push_back may have moved the vector's storage, which invalidates the old
            // iterator, so it is taken again from the end.
            same = std::prev(installs.end());
        }
        // A store that leads to one folder twice, as through two registry keys or two library
        // lists, is named once.
        if (std::find(same->stores.begin(), same->stores.end(), candidate.store) ==
            same->stores.end()) {
            same->stores.push_back(candidate.store);
        }
        // Prefix and Proton build are taken together from one Steam for Linux record. While the
        // prefix is still empty, a later record of the same folder may replace both.
        if (candidate.steamLinux && same->prefix.empty()) {
            same->prefix = candidate.steamLinux->prefix;
            same->proton = candidate.steamLinux->proton;
        }
    }
    return installs;
}

namespace {

#ifdef _WIN32
// The system's registry, read only.
class SystemRegistry : public RegistryView {
  public:
    std::optional<std::string> value(const std::string& key,
                                     const std::string& name) const override {
        HKEY root = nullptr;
        std::string path;
        // Searching backwards from position 0 tests for a prefix. The root and its backslash are 5
        // characters, so "HKCU\Software\Valve\Steam" leaves "Software\Valve\Steam".
        if (key.rfind("HKCU\\", 0) == 0) {
            root = HKEY_CURRENT_USER;
            path = key.substr(5);
        } else if (key.rfind("HKLM\\", 0) == 0) {
            root = HKEY_LOCAL_MACHINE;
            path = key.substr(5);
        } else {
            return std::nullopt;
        }
        const std::wstring subKey = wideFromUtf8(path);
        const std::wstring valueName = wideFromUtf8(name);
        DWORD bytes = 0;
        // A REG_EXPAND_SZ comes expanded, as a REG_SZ.
        const DWORD types = RRF_RT_REG_SZ;
        // The first call asks only for the size, in bytes and with the ending null. Less than one
        // wide character cannot hold even that null, so it counts as no value.
        if (RegGetValueW(root, subKey.c_str(), valueName.c_str(), types, nullptr, nullptr,
                         &bytes) != ERROR_SUCCESS ||
            bytes < sizeof(wchar_t)) {
            return std::nullopt;
        }
        std::wstring text(bytes / sizeof(wchar_t), L'\0');
        // If the value has grown since the size was asked, the call fails and the value counts as
        // missing instead of being cut short.
        if (RegGetValueW(root, subKey.c_str(), valueName.c_str(), types, nullptr, text.data(),
                         &bytes) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // The buffer has room for the ending null, and perhaps more. Cutting at the first null
        // keeps these out of the returned text.
        text.resize(std::wcslen(text.c_str()));
        return utf8FromWide(text);
    }
};
#else
// No registry here: only the running games count.
class SystemRegistry : public RegistryView {
  public:
    std::optional<std::string> value(const std::string&, const std::string&) const override {
        return std::nullopt;
    }
};
#endif

// Outside Windows the path is empty, which makes epicInstalls return at once.
fs::path programDataFolder() {
#ifdef _WIN32
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PROGRAMDATA", buffer, MAX_PATH);
    // Zero means the variable is unset or empty. When the buffer is too small, the call returns
    // the size it needs, which is not below MAX_PATH, and the buffer must not be used.
    if (length > 0 && length < MAX_PATH) return fs::path(buffer);
#endif
    return {};
}

}  // namespace

std::vector<GameInstall> findInstallsHere() {
    // Takes the form of current_path that does not throw; on failure the path is simply empty.
    std::error_code error;
    return findInstallsHere(lookAtRunningGame(fs::current_path(error)));
}

std::vector<GameInstall> findInstallsHere(const GameFacts& running) {
    const SystemRegistry registry;
    FindPlaces places;
    // The places hold only a pointer, so the registry object has to live until findInstalls
    // returns, as this local does.
    places.registry = &registry;
    places.programData = programDataFolder();
    places.steamLinux = findSteamLinuxInstalls(steamLinuxPlacesHere());
    for (const GameProcessFacts& process : running.processes) {
        // A process whose folder is not known is left out, so no empty path is looked into.
        if (!process.folder.empty()) places.runningFolders.push_back(pathFromUtf8(process.folder));
    }
    return findInstalls(places);
}

}  // namespace companion
