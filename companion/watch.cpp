/*
 * Watches a settings file and its surroundings and shows a new report when either changes.
 * snapshotOf captures a file's state for comparing, changeBetween words the difference between two
 * looks at the install and the game, and watchFile is the loop. The loop waits, looks and shows
 * through a WatchPort and keeps the last state seen in its own parameters.
 */
#include "companion/watch.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>

namespace companion {

FileSnapshot snapshotOf(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    FileSnapshot snapshot;
    std::error_code error;
    // Only a regular file is opened: a FIFO or a device named as the settings file could block.
    if (!fs::is_regular_file(fs::status(path, error)) || error) return snapshot;
    snapshot.size = fs::file_size(path, error);
    if (error) return snapshot;
    snapshot.time = fs::last_write_time(path, error);
    if (error) return snapshot;
    // Set only after type, size and time were all read, so an error on the way returns before the
    // mark.
    snapshot.regularFile = true;
    std::ifstream in(path, std::ios::binary);
    snapshot.bytes.resize(kSnapshotBytes);
    in.read(snapshot.bytes.data(), static_cast<std::streamsize>(snapshot.bytes.size()));
    // Cuts the buffer to what was read, which is nothing if the file could not be opened. A change
    // beyond kSnapshotBytes can show only in the size or time.
    snapshot.bytes.resize(static_cast<std::size_t>(in.gcount()));
    return snapshot;
}

namespace {

bool anyPluginLoaded(const GameReport& game) {
    for (const GameProcessReport& process : game.processes) {
        if (process.plugin) return true;
    }
    return false;
}

// Start and exit are tested before the plugin: a game that starts with the plugin loaded would
// pass the later test too.
std::string gameChange(const GameReport& before, const GameReport& now) {
    if (before == now) return "";
    if (!before.running && now.running) {
        return anyPluginLoaded(now) ? "the game started; Dwindler.asi is loaded in it"
                                    : "the game started; Dwindler.asi is not loaded in it";
    }
    if (before.running && !now.running) return "the game has exited";
    if (!anyPluginLoaded(before) && anyPluginLoaded(now))
        return "Dwindler.asi is loaded in the game";
    return "the running game changed";
}

std::string installChange(const InstallReport& before, const InstallReport& now) {
    if (before == now) return "";
    // A new Notepad file is told before any other change, and only the first new name is given.
    for (const std::string& name : now.notepadFiles) {
        if (std::find(before.notepadFiles.begin(), before.notepadFiles.end(), name) ==
            before.notepadFiles.end()) {
            return name + " appeared: Notepad saved your edit under that name";
        }
    }
    return "the game folder changed";
}

}  // namespace

std::string changeBetween(const Surroundings& before, const Surroundings& now) {
    std::string game = gameChange(before.game, now.game);
    std::string install = installChange(before.install, now.install);
    if (game.empty()) return install;
    if (install.empty()) return game;
    return install + "; " + game;
}

void watchFile(WatchPort& port, FileSnapshot seen, Surroundings around, bool json,
               const std::string& shownPath) {
    for (int looks = 1; !port.waitForStop(); ++looks) {
        // With kLooksPerSurroundings at 5, the surroundings are looked at on turns 5, 10 and so
        // on, the file on every turn.
        if (looks % kLooksPerSurroundings == 0) {
            Surroundings now = port.lookAround();
            if (!(now == around)) {
                // Worded before `around` is overwritten, since it needs both states.
                const std::string change = changeBetween(around, now);
                around = std::move(now);
                if (json) {
                    port.show(port.report(around));
                } else {
                    port.show("\n--- " + port.timeOfDay() + "  " + change + " ---\n");
                    port.show(port.findings(around));
                }
            }
        }
        FileSnapshot now = port.look();
        if (now == seen) continue;
        seen = std::move(now);
        if (!json) port.show("\n--- " + port.timeOfDay() + "  " + shownPath + " changed ---\n");
        // Uses the surroundings just updated; when both changed in one turn, this report follows
        // the one above.
        port.show(port.report(around));
    }
}

std::string localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    // Windows takes the result first and the time second, the reverse of localtime_r.
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

}  // namespace companion
