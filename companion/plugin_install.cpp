/*
 * Decides whether the plug-in should be copied into the game folder, and copies or removes it,
 * with each outcome told as a sentence for the player. pluginNeed compares what the install check
 * found with the copy beside the program, and pluginNeedSentence puts the answer in words.
 * installPlugin and removePlugin do their checks before they change a file, and stop at the first
 * that fails. Both rely on the GameReport they are handed, which runningGameFor makes, so it
 * should be taken just before the call.
 */
#include "companion/plugin_install.h"

#include <algorithm>
#include <system_error>

#include "companion/game_find.h"
#include "companion/settings_file.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

// The entry of that name in the folder, in whatever case it is written; else the name as we
// write it.
fs::path fileIn(const fs::path& folder, std::string_view lowerName, const char* ourName) {
    // Keeping the spelling found matters where file names are case-sensitive: a dwindler.asi there
    // is replaced, where writing Dwindler.asi would leave two copies side by side.
    return entryNamed(folder, lowerName).value_or(folder / ourName);
}

std::string notAGameFolderSentence(const fs::path& folder, const char* nothing) {
    return pathText(folder) +
           " does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. " + nothing;
}

std::string loadedSentence(const fs::path& gameFolder, const char* nothing) {
    return "RDR2.exe is running with Dwindler.asi loaded from " + pathText(gameFolder) +
           ": close the game first, then try again. " + nothing;
}

std::string administratorSentence(const fs::path& gameFolder, const char* nothing) {
    return "Only an administrator may change files in " + pathText(gameFolder) +
           " (Windows protects such folders). " + nothing;
}

// Copies the release's Dwindler.ini where the game folder has none; the part of the sentence
// that tells what became of the settings file.
std::string placeSettings(const fs::path& from, const fs::path& gameFolder) {
    // The player's settings are never overwritten: a file found here ends the step before the
    // release's is even read.
    if (entryNamed(gameFolder, "dwindler.ini")) return "; its Dwindler.ini is kept as it was.";
    const std::optional<fs::path> source = entryNamed(from, "dwindler.ini");
    const std::optional<std::string> bytes = source ? readFileBytes(*source) : std::nullopt;
    if (!bytes) {
        return "; there was no Dwindler.ini to copy, so the plug-in uses its fallback set until "
               "one is made.";
    }
    const FilePlacement placed = placeFileBytes(gameFolder / "Dwindler.ini", *bytes, false);
    if (placed.done) return ", with the release's Dwindler.ini.";
    // Covers a name that turns out to be taken although no regular file was found above, for
    // example one made in between.
    if (placed.existed) return "; its Dwindler.ini is kept as it was.";
    return ", but not Dwindler.ini: " + placed.problem;
}

}  // namespace

// The order of the tests matters. With no copy beside the program there is nothing to offer; a
// missing plug-in is offered even if the version beside is unknown; an installed one of unknown
// version is replaced only by a known one. With 1.2 installed and 1.3 beside, the comparison is
// negative and gives Update; an equal or newer installed version gives Nothing, so no downgrade is
// offered.
PluginNeed pluginNeed(const InstallReport& gameFolder, bool besideExists,
                      const FileVersion& beside) {
    if (!besideExists) return PluginNeed::Nothing;
    if (!gameFolder.plugin) return PluginNeed::Install;
    // One in scripts\ or plugins\ is the install check's to speak of, not a copy to add.
    if (!gameFolder.pluginFolder.empty() || !beside.version) return PluginNeed::Nothing;
    if (!gameFolder.pluginVersion.version) return PluginNeed::Update;
    return compareVersions(*gameFolder.pluginVersion.version, *beside.version) < 0
               ? PluginNeed::Update
               : PluginNeed::Nothing;
}

std::string pluginNeedSentence(PluginNeed need, const InstallReport& gameFolder,
                               const FileVersion& beside) {
    switch (need) {
        case PluginNeed::Install:
            return "Dwindler.asi is not in this game folder yet: Install copies it there.";
        case PluginNeed::Update: {
            const std::string had = gameFolder.pluginVersion.text();
            return "This game folder has Dwindler.asi " +
                   (had.empty() ? std::string("of an unknown version") : had) + ", and " +
                   beside.text() + " is beside this program: Update replaces it.";
        }
        case PluginNeed::Nothing:
            break;
    }
    return "";
}

bool pluginLoadedFrom(const GameReport& running) {
    // Both facts must hold for the same process: a game running from another folder, or from this
    // one without the plug-in, does not block a change.
    return std::any_of(running.processes.begin(), running.processes.end(),
                       [](const GameProcessReport& p) { return p.thisFolder && p.plugin; });
}

PluginChange installPlugin(const fs::path& from, const fs::path& gameFolder,
                           const GameReport& running) {
    constexpr char kNothing[] = "Nothing was copied.";
    PluginChange change;
    const std::optional<fs::path> source = entryNamed(from, "dwindler.asi");
    // Read whole before the game folder is looked at, so a source that cannot be read leaves that
    // folder untouched.
    const std::optional<std::string> bytes = source ? readFileBytes(*source) : std::nullopt;
    if (!bytes) {
        change.sentence = "There is no Dwindler.asi beside this program, in " + pathText(from) +
                          ": unpack the whole release ZIP and run it from there. " + kNothing;
        return change;
    }
    if (!holdsGame(gameFolder)) {
        change.sentence = notAGameFolderSentence(gameFolder, kNothing);
        return change;
    }
    const fs::path target = fileIn(gameFolder, "dwindler.asi", "Dwindler.asi");
    // Reached when the program is run from the game folder itself. It comes before the check for a
    // running game because nothing will be written, and it counts as done.
    if (sameFile(*source, target)) {
        change.done = true;
        change.sentence = "Dwindler.asi in " + pathText(gameFolder) +
                          " is the one beside this program: there is nothing to copy.";
        return change;
    }
    if (pluginLoadedFrom(running)) {
        change.sentence = loadedSentence(gameFolder, kNothing);
        return change;
    }
    // The old version and whether a file was there must both be taken before the placement, which
    // puts the new file under the same name.
    const FileVersion before = readFileVersion(target);
    std::error_code error;
    // Looks at the entry itself and does not follow a link, so a link whose target is gone still
    // counts as a file that was there.
    const bool had = fs::exists(fs::symlink_status(target, error));
    const FilePlacement placed = placeFileBytes(target, *bytes, true);
    if (!placed.done) {
        change.needsAdministrator = placed.folderNotWritable;
        change.sentence =
            placed.folderNotWritable ? administratorSentence(gameFolder, kNothing) : placed.problem;
        return change;
    }
    change.done = true;
    const std::string now = readFileVersion(target).text();
    const std::string version = now.empty() ? "" : " " + now;
    // Left without a full stop, since placeSettings supplies the end of the sentence. From 1.2 to
    // 1.3 it reads "is updated from 1.2 to 1.3"; if either version is unknown, just "is updated".
    change.sentence =
        had ? "Dwindler.asi in " + pathText(gameFolder) + " is updated" +
                  (before.text().empty() || now.empty() ? ""
                                                        : " from " + before.text() + " to " + now)
            : "Dwindler.asi" + version + " is installed in " + pathText(gameFolder);
    // What becomes of the settings file changes only the wording: done stays true once the plug-in
    // is in place.
    change.sentence += placeSettings(from, gameFolder);
    return change;
}

PluginChange removePlugin(const fs::path& gameFolder, bool settingsToo, const GameReport& running) {
    constexpr char kNothing[] = "Nothing was removed.";
    PluginChange change;
    if (!holdsGame(gameFolder)) {
        change.sentence = notAGameFolderSentence(gameFolder, kNothing);
        return change;
    }
    const std::optional<fs::path> plugin = entryNamed(gameFolder, "dwindler.asi");
    const std::optional<fs::path> settings =
        settingsToo ? entryNamed(gameFolder, "dwindler.ini") : std::nullopt;
    // Only the plug-in is held by the running game, so a folder with nothing but Dwindler.ini can
    // be cleared while the game runs.
    if (plugin && pluginLoadedFrom(running)) {
        change.sentence = loadedSentence(gameFolder, kNothing);
        return change;
    }
    std::vector<std::string> removed;
    for (const auto& [file, name] :
         {std::pair{plugin, "Dwindler.asi"}, {settings, "Dwindler.ini"}}) {
        if (!file) continue;
        std::error_code error;
        // A file that vanished since it was looked up gives no error, so it counts as removed.
        fs::remove(*file, error);
        if (!error) {
            removed.emplace_back(name);
            continue;
        }
        // These three errors mean the system refused the change, and they alone ask for an
        // administrator. Any other failure is told in the system's own words.
        const bool refused = error == std::errc::permission_denied ||
                             error == std::errc::operation_not_permitted ||
                             error == std::errc::read_only_file_system;
        change.needsAdministrator = refused;
        const std::string why =
            refused ? "only an administrator may delete it (Windows protects such folders)"
                    : error.message();
        // Dwindler.asi goes first: when only Dwindler.ini stays, the sentence says both.
        change.sentence = removed.empty()
                              ? (refused ? administratorSentence(gameFolder, kNothing)
                                         : name + std::string(" could not be removed from ") +
                                               pathText(gameFolder) + ": " + why + ". " + kNothing)
                              : "Dwindler.asi is removed from " + pathText(gameFolder) +
                                    ", but Dwindler.ini is not: " + why + ".";
        // Leaves done false even if Dwindler.asi is already gone, because not all that was asked
        // for was removed.
        return change;
    }
    change.done = true;
    const std::string folder = pathText(gameFolder);
    if (removed.size() == 2) {
        change.sentence = "Dwindler.asi and Dwindler.ini are removed from " + folder + ".";
    } else if (plugin) {
        // Looks in the folder again, since settings is also empty when the caller did not ask for
        // that file's removal; only a Dwindler.ini that is really there is said to be kept.
        change.sentence =
            "Dwindler.asi is removed from " + folder +
            (entryNamed(gameFolder, "dwindler.ini") ? "; Dwindler.ini is kept." : ".");
    } else if (settings) {
        change.sentence = "Dwindler.ini is removed from " + folder + "; there was no Dwindler.asi.";
    } else {
        change.sentence = "There is no Dwindler.asi in " + folder + ": nothing to remove.";
    }
    return change;
}

GameReport runningGameFor(const fs::path& gameFolder) {
    // Looks at the processes and the folder afresh on each call, and judges the game against the
    // loaders the install check finds in that folder.
    return judgeGame(lookAtRunningGame(gameFolder), checkInstall(gameFolder).loaders);
}

}  // namespace companion
