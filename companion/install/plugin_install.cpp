/*
 * Decides whether a game folder needs the Dwindler.asi beside the tools, puts it in or takes it
 * out, and words each outcome as a sentence for the player. Install and remove check their
 * preconditions before they touch a file, and both rely on a verdict about the running game that
 * the caller gets from runningGameFor beforehand. When elevation is needed, the request travels as
 * command-line arguments and the outcome comes back as an exit status, which is turned back into a
 * sentence. Both processes share one status table.
 */
#include "companion/install/plugin_install.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "companion/command_line.h"
#include "companion/install/game_find.h"
#include "companion/settings/settings_file.h"
#include "companion/words/messages.h"
#include "companion/words/report_output.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

// The entry of that name in the folder, in whatever case it is written; else the name as we
// write it.
fs::path fileIn(const fs::path& folder, std::string_view lowerName, const char* ourName) {
    // On a case-sensitive file system a second spelling would be a second file, so an existing
    // DWINDLER.ASI is the path to replace. The path returned may name a file that is not there
    // yet.
    return entryNamed(folder, lowerName).value_or(folder / ourName);
}

// "... Nothing was copied.": a refusal, and that nothing changed.
std::string refusal(const std::string& sentence, msg::Id nothing) {
    return sentences(sentence, say(nothing));
}

std::string notAGameFolderSentence(const fs::path& folder, msg::Id nothing) {
    return refusal(say(msg::change_not_game_folder, {{"folder", pathText(folder)}}), nothing);
}

std::string loadedSentence(const fs::path& gameFolder, msg::Id nothing) {
    return refusal(say(msg::change_game_running, {{"folder", pathText(gameFolder)}}), nothing);
}

std::string administratorSentence(const fs::path& gameFolder, msg::Id nothing) {
    return refusal(say(msg::change_administrator, {{"folder", pathText(gameFolder)}}), nothing);
}

// Copies the release's Dwindler.ini where the game folder has none; the sentence that tells
// what became of the settings file.
std::string placeSettings(const fs::path& from, const fs::path& gameFolder) {
    if (entryNamed(gameFolder, "dwindler.ini")) return say(msg::install_settings_kept);
    const std::optional<fs::path> source = entryNamed(from, "dwindler.ini");
    const std::optional<std::string> bytes = source ? readFileBytes(*source) : std::nullopt;
    if (!bytes) return say(msg::install_settings_none);
    const FilePlacement placed = placeFileBytes(gameFolder / "Dwindler.ini", *bytes, false);
    if (placed.done) return say(msg::install_settings_copied);
    if (placed.existed) return say(msg::install_settings_kept);
    // The plug-in is already in place by now, so this failure is only told; installPlugin still
    // reports done.
    return sentences(say(msg::install_settings_not_copied), placed.problem);
}

}  // namespace

PluginNeed pluginNeed(const InstallReport& gameFolder, bool besideExists,
                      const FileVersion& beside) {
    if (!besideExists) return PluginNeed::Nothing;
    // This comes before the look at beside.version, so a folder without the plug-in is offered one
    // even when its version cannot be read.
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
            return say(msg::need_install);
        case PluginNeed::Update: {
            const std::string had = versionText(gameFolder.pluginVersion);
            return had.empty()
                       ? say(msg::need_update_unknown, {{"new", versionText(beside)}})
                       : say(msg::need_update, {{"old", had}, {"new", versionText(beside)}});
        }
        case PluginNeed::Nothing:
            break;
    }
    return "";
}

// Both flags must hold for the same process: a game running from another folder, or from this one
// without the plug-in, blocks nothing.
bool pluginLoadedFrom(const GameReport& running) {
    return std::any_of(running.processes.begin(), running.processes.end(),
                       [](const GameProcessReport& p) { return p.thisFolder && p.plugin; });
}

namespace {

// What became of a Dwindler.asi that was there: a version for each side only when both told
// one, and no "update" when it was already the same version.
std::string updatedSentence(const std::string& folder, const std::string& before,
                            const std::string& now) {
    if (before.empty() || now.empty()) return say(msg::install_updated, {{"folder", folder}});
    if (before == now) {
        return say(msg::install_same_version, {{"folder", folder}, {"version", now}});
    }
    return say(msg::install_updated_from, {{"folder", folder}, {"old", before}, {"new", now}});
}

}  // namespace

PluginChange installPlugin(const fs::path& from, const fs::path& gameFolder,
                           const GameReport& running) {
    constexpr msg::Id kNothing = msg::change_nothing_copied;
    PluginChange change;
    // The whole plug-in is read into memory first, so a missing or unreadable source is refused
    // before the game folder is touched.
    const std::optional<fs::path> source = entryNamed(from, "dwindler.asi");
    const std::optional<std::string> bytes = source ? readFileBytes(*source) : std::nullopt;
    if (!bytes) {
        change.sentence =
            refusal(say(msg::install_no_release, {{"folder", pathText(from)}}), kNothing);
        change.refusal = ChangeRefusal::NoRelease;
        return change;
    }
    if (!holdsGame(gameFolder)) {
        change.sentence = notAGameFolderSentence(gameFolder, kNothing);
        change.refusal = ChangeRefusal::NotGameFolder;
        return change;
    }
    const fs::path target = fileIn(gameFolder, "dwindler.asi", "Dwindler.asi");
    // Tools unpacked into the game folder find their own file as the target. There is nothing to
    // copy, so this is done even while the game runs, and the settings file is left out of it.
    if (sameFile(*source, target)) {
        change.done = true;
        change.sentence = say(msg::install_same_file, {{"folder", pathText(gameFolder)}});
        return change;
    }
    if (pluginLoadedFrom(running)) {
        change.sentence = loadedSentence(gameFolder, kNothing);
        change.refusal = ChangeRefusal::GameRunning;
        return change;
    }
    // Must be read before placeFileBytes, which replaces the file this version belongs to.
    const FileVersion before = readFileVersion(target);
    std::error_code error;
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // something that was there.
    const bool had = fs::exists(fs::symlink_status(target, error));
    const FilePlacement placed = placeFileBytes(target, *bytes, true);
    if (!placed.done) {
        // Only a folder that cannot be written to is worth a retry with elevation; other failures
        // keep the text the placement gave.
        change.needsAdministrator = placed.folderNotWritable;
        change.sentence =
            placed.folderNotWritable ? administratorSentence(gameFolder, kNothing) : placed.problem;
        change.refusal =
            placed.folderNotWritable ? ChangeRefusal::Administrator : ChangeRefusal::Other;
        return change;
    }
    change.done = true;
    const std::string now = versionText(readFileVersion(target));
    const std::string folder = pathText(gameFolder);
    if (had) {
        change.sentence = updatedSentence(folder, versionText(before), now);
    } else {
        change.sentence =
            now.empty() ? say(msg::install_done, {{"folder", folder}})
                        : say(msg::install_done_version, {{"folder", folder}, {"version", now}});
    }
    // Settings come last, so an install that was refused never leaves a Dwindler.ini behind.
    change.sentence = sentences(change.sentence, placeSettings(from, gameFolder));
    return change;
}

PluginChange removePlugin(const fs::path& gameFolder, bool settingsToo, const GameReport& running) {
    constexpr msg::Id kNothing = msg::change_nothing_removed;
    PluginChange change;
    if (!holdsGame(gameFolder)) {
        change.sentence = notAGameFolderSentence(gameFolder, kNothing);
        change.refusal = ChangeRefusal::NotGameFolder;
        return change;
    }
    const std::optional<fs::path> plugin = entryNamed(gameFolder, "dwindler.asi");
    const std::optional<fs::path> settings =
        settingsToo ? entryNamed(gameFolder, "dwindler.ini") : std::nullopt;
    if (plugin && pluginLoadedFrom(running)) {
        change.sentence = loadedSentence(gameFolder, kNothing);
        change.refusal = ChangeRefusal::GameRunning;
        return change;
    }
    std::vector<std::string> removed;
    // The plug-in goes first and a failure returns at once, so when it cannot be deleted the
    // settings are still there.
    for (const auto& [file, name] :
         {std::pair{plugin, "Dwindler.asi"}, {settings, "Dwindler.ini"}}) {
        if (!file) continue;
        std::error_code error;
        // remove gives no error for a file that has gone in the meantime, so that counts as
        // removed.
        fs::remove(*file, error);
        if (!error) {
            removed.emplace_back(name);
            continue;
        }
        // std::errc values are conditions, so they match the system's own codes on Windows and on
        // Linux alike. Only these three ask for elevation.
        const bool refused = error == std::errc::permission_denied ||
                             error == std::errc::operation_not_permitted ||
                             error == std::errc::read_only_file_system;
        change.needsAdministrator = refused;
        change.refusal = refused ? ChangeRefusal::Administrator : ChangeRefusal::Other;
        const std::string folder = pathText(gameFolder);
        // Dwindler.asi goes first: when only Dwindler.ini stays, the sentence says both.
        if (!removed.empty()) {
            // Dwindler.asi is gone here although done stays false, so the closing "nothing was
            // removed" would be untrue and is left off.
            change.sentence =
                refused ? say(msg::remove_settings_stayed_administrator, {{"folder", folder}})
                        : say(msg::remove_settings_stayed,
                              {{"folder", folder}, {"reason", error.message()}});
        } else if (refused) {
            change.sentence = administratorSentence(gameFolder, kNothing);
        } else {
            change.sentence =
                refusal(say(msg::remove_failed,
                            {{"file", name}, {"folder", folder}, {"reason", error.message()}}),
                        kNothing);
        }
        return change;
    }
    change.done = true;
    const std::string folder = pathText(gameFolder);
    if (removed.size() == 2) {
        change.sentence = say(msg::remove_both, {{"folder", folder}});
    } else if (plugin) {
        // The folder is looked at again because settings is empty both when there was no
        // Dwindler.ini and when it was not asked for; only the first is remove_done.
        change.sentence =
            say(entryNamed(gameFolder, "dwindler.ini") ? msg::remove_done_kept : msg::remove_done,
                {{"folder", folder}});
    } else if (settings) {
        change.sentence = say(msg::remove_only_settings, {{"folder", folder}});
    } else {
        change.sentence = say(msg::remove_nothing, {{"folder", folder}});
    }
    return change;
}

// NoRelease has no sentence here either, since its wording needs the release's folder, which is
// not passed in.
std::string refusalSentence(ChangeRefusal why, bool installing, const fs::path& gameFolder) {
    const msg::Id nothing = installing ? msg::change_nothing_copied : msg::change_nothing_removed;
    switch (why) {
        case ChangeRefusal::GameRunning:
            return loadedSentence(gameFolder, nothing);
        case ChangeRefusal::NotGameFolder:
            return notAGameFolderSentence(gameFolder, nothing);
        case ChangeRefusal::Administrator:
            return administratorSentence(gameFolder, nothing);
        case ChangeRefusal::NoRelease:
        case ChangeRefusal::None:
        case ChangeRefusal::Other:
            break;
    }
    return "";
}

namespace {

// The elevated copy's exit statuses: 0 is done, 1 the C runtime's for an uncaught failure.
constexpr std::pair<ChangeRefusal, int> kStatuses[] = {
    {ChangeRefusal::Other, 2},         {ChangeRefusal::GameRunning, 3},
    {ChangeRefusal::NotGameFolder, 4}, {ChangeRefusal::Administrator, 5},
    {ChangeRefusal::NoRelease, 6},
};

}  // namespace

// A finished change is 0 whatever its refusal says; otherwise the table gives the number:
// GameRunning leaves as 3, and refusalOfStatus(3) gives GameRunning back. A new refusal needs a
// row of its own, or it arrives as Other.
int elevatedStatus(const PluginChange& change) {
    if (change.done) return 0;
    for (const auto& [refusal, status] : kStatuses) {
        if (refusal == change.refusal) return status;
    }
    return 2;
}

// Statuses without a row, such as 1 or kElevatedUsageStatus, become Other.
ChangeRefusal refusalOfStatus(int status) {
    if (status == 0) return ChangeRefusal::None;
    for (const auto& [refusal, known] : kStatuses) {
        if (known == status) return refusal;
    }
    return ChangeRefusal::Other;
}

std::string elevatedArguments(bool installing, bool settingsToo, const std::string& gameFolder) {
    const char* mode = installing    ? "--install"
                       : settingsToo ? "--remove-with-settings"
                                     : "--remove";
    return std::string(mode) + " " + quotedArgument(gameFolder);
}

std::string elevatedSentence(int status, bool installing, const fs::path& gameFolder) {
    // Taken first because status 0 maps to None, whose empty sentence would read as a failure
    // below. Status 3 gives the game-running sentence; 6 is NoRelease, has no sentence, and ends
    // as administrator_failed.
    if (status == 0) {
        return say(installing ? msg::administrator_installed : msg::administrator_removed,
                   {{"folder", pathText(gameFolder)}});
    }
    const std::string refused = refusalSentence(refusalOfStatus(status), installing, gameFolder);
    return refused.empty() ? say(msg::administrator_failed) : refused;
}

GameReport runningGameFor(const fs::path& gameFolder) {
    // The verdict is a snapshot: the game may start afterwards, so ask again right before each
    // change.
    return judgeGame(lookAtRunningGame(gameFolder), checkInstall(gameFolder).loaders);
}

}  // namespace companion
