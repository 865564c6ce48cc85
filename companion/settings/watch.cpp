#include "companion/settings/watch.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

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
    snapshot.regularFile = true;
    std::ifstream in(path, std::ios::binary);
    snapshot.bytes.resize(kSnapshotBytes);
    in.read(snapshot.bytes.data(), static_cast<std::streamsize>(snapshot.bytes.size()));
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

std::string gameChange(const GameReport& before, const GameReport& now) {
    if (before == now) return "";
    if (!before.running && now.running) {
        return say(anyPluginLoaded(now) ? msg::watch_game_started_loaded
                                        : msg::watch_game_started_not_loaded);
    }
    if (before.running && !now.running) return say(msg::watch_game_exited);
    if (!anyPluginLoaded(before) && anyPluginLoaded(now)) return say(msg::watch_plugin_loaded);
    return say(msg::watch_game_changed);
}

std::size_t countMissing(const std::vector<Finding>& from, const std::vector<Finding>& in) {
    return static_cast<std::size_t>(std::count_if(from.begin(), from.end(), [&](const auto& item) {
        return std::find(in.begin(), in.end(), item) == in.end();
    }));
}

std::string problemCount(std::size_t count, msg::Id one, msg::Id many) {
    return count == 1 ? say(one) : say(many, {{"count", std::to_string(count)}});
}

// What changed in the folder: a file Notepad saved that appeared or is gone, and how many of
// its problems were fixed and how many are new.
std::string installChange(const InstallReport& before, const InstallReport& now) {
    if (before == now) return "";
    std::vector<std::string> parts;
    for (const std::string& name : now.notepadFiles) {
        if (std::find(before.notepadFiles.begin(), before.notepadFiles.end(), name) ==
            before.notepadFiles.end()) {
            parts.push_back(say(msg::watch_notepad_appeared, {{"file", name}}));
        }
    }
    for (const std::string& name : before.notepadFiles) {
        if (std::find(now.notepadFiles.begin(), now.notepadFiles.end(), name) ==
            now.notepadFiles.end()) {
            parts.push_back(say(msg::watch_notepad_gone, {{"file", name}}));
        }
    }
    if (const std::size_t fixed = countMissing(before.problems, now.problems)) {
        parts.push_back(problemCount(fixed, msg::watch_fixed_one, msg::watch_fixed_many));
    }
    if (const std::size_t added = countMissing(now.problems, before.problems)) {
        parts.push_back(problemCount(added, msg::watch_new_one, msg::watch_new_many));
    }
    if (parts.empty()) return say(msg::watch_folder_changed);
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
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
    // Takes in the surroundings as they are now; says what changed, unless a report follows
    // that shows it anyway (in JSON, the report is all that is shown).
    auto takeSurroundings = [&](bool reportFollows) {
        Surroundings now = port.lookAround();
        if (now == around) return;
        const std::string change = changeBetween(around, now);
        around = std::move(now);
        if (json) {
            if (!reportFollows) port.show(port.report(around));
            return;
        }
        port.show("\n--- " + port.timeOfDay() + "  " + change + " ---\n");
        if (!reportFollows) port.show(port.findings(around));
    };
    for (int looks = 1; !port.waitForStop(); ++looks) {
        FileSnapshot now = port.look();
        const bool fileChanged = !(now == seen);
        // A report of the file shows the folder as it is now: a file renamed into place must
        // not be reported under the name it had.
        if (fileChanged || looks % kLooksPerSurroundings == 0) takeSurroundings(fileChanged);
        if (!fileChanged) continue;
        seen = std::move(now);
        if (!json) {
            port.show("\n--- " + port.timeOfDay() + "  " +
                      say(msg::watch_file_changed, {{"file", shownPath}}) + " ---\n");
        }
        port.show(port.report(around));
    }
}

std::string localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

}  // namespace companion
