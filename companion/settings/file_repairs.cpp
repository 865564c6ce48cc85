// The repairs of the settings file's name and place in a game folder
// (companion/settings/repairs.h).
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "companion/install/install_check.h"
#include "companion/settings/repairs.h"
#include "companion/settings/settings_file.h"

namespace companion {

namespace {

constexpr char kSettingsName[] = "Dwindler.ini";

// Where a Dwindler.ini the plug-in does not read may be: Notepad's name, and the loaders' folders.
struct Misplaced {
    const char* folder;  // "" for the game folder itself
    const char* name;    // in lower case, as entryNamed takes it
    msg::Id id;
};
constexpr Misplaced kMisplaced[] = {
    {"", "dwindler.ini.txt", msg::fix_file_name},
    {"scripts", "dwindler.ini", msg::fix_file_place},
    {"plugins", "dwindler.ini", msg::fix_file_place},
};

std::string shownPath(const std::filesystem::path& relative) {
    const std::u8string text = relative.generic_u8string();
    std::string out(text.begin(), text.end());
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

}  // namespace

std::vector<Repair> findFileRepairs(const std::filesystem::path& gameFolder) {
    if (entryNamed(gameFolder, "dwindler.ini")) return {};
    for (const Misplaced& place : kMisplaced) {
        const std::filesystem::path folder = gameFolder / place.folder;
        const std::optional<std::filesystem::path> found = entryNamed(folder, place.name);
        if (!found) continue;
        Repair repair;
        repair.id = place.id;
        repair.code = msg::kCodes[place.id];
        repair.description = say(place.id, {{"folder", place.folder}});
        repair.line = 0;
        repair.before = shownPath(std::filesystem::path(place.folder) / found->filename());
        repair.after = kSettingsName;
        repair.certain = true;
        repair.options.push_back(RepairOption{repair.after, {}});
        return {repair};  // one file to put in place; another one would be a choice
    }
    return {};
}

std::string applyFileRepairs(const std::filesystem::path& gameFolder,
                             const std::vector<Repair>& repairs) {
    for (const Repair& repair : repairs) {
        std::filesystem::path from = gameFolder;
        std::string relative = repair.before;
        for (char& c : relative) {
            if (c == '\\') c = '/';
        }
        from /= std::filesystem::u8path(relative);
        const std::optional<std::string> bytes = readFileBytes(from);
        if (!bytes) {
            return say(msg::window_could_not_remove, {{"file", repair.before}, {"reason", "?"}});
        }
        // Placed as a new file, never over one another program made meanwhile; then the old
        // one goes.
        const FilePlacement placed = placeFileBytes(gameFolder / kSettingsName, *bytes, false);
        if (!placed.done) return placed.existed ? "" : placed.problem;
        std::error_code error;
        std::filesystem::remove(from, error);
        if (error) {
            return say(msg::window_could_not_remove,
                       {{"file", repair.before}, {"reason", error.message()}});
        }
    }
    return "";
}

}  // namespace companion
