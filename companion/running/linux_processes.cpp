// The facts of the running game on Linux, where it runs under Proton or Wine as a Linux process:
// found through /proc, by a command line that names RDR2.exe and a memory map that holds it, and
// looked into through /proc/<pid>/maps, which lists every file the process has mapped, the DLLs
// Wine loaded among them, with their Linux paths. Nothing is written to the game or held open.
#ifndef _WIN32

#include "companion/running/linux_processes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include "companion/ascii.h"
#include "companion/install/game_find.h"
#include "companion/running/game_check.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

// The last part of a path written with / or \ (Wine's command lines use either).
std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           equalsIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// A DLL, .asi or .exe: the files Wine maps as modules.
bool isModuleFile(std::string_view name) {
    return endsWithIgnoringCase(name, ".dll") || endsWithIgnoringCase(name, ".asi") ||
           endsWithIgnoringCase(name, ".exe");
}

// Wine's own DLLs: the built-in ones in its lib folders (".../wine/x86_64-windows", in Proton's
// files/lib/wine too), and the prefix's system32 and syswow64.
bool isWineSystemFolder(const std::string& folder) {
    std::string lowered(folder);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lowerAscii);
    const bool builtIn =
        lowered.find("/wine/") != std::string::npos && lowered.ends_with("-windows");
    return builtIn || lowered.ends_with("/system32") || lowered.ends_with("/syswow64");
}

std::optional<std::string> readAll(const fs::path& path, bool& denied) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        denied = errno == EACCES || errno == EPERM;
        return std::nullopt;
    }
    // A process that ends while its file is read makes the read fail with ESRCH, which the
    // stream's buffer reports by throwing: it is a process that is gone, not an error.
    try {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return text;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

// When the process started: its start time in clock ticks after boot, against the seconds since
// boot now (/proc/uptime, to the hundredth), taken back from the time now. Boot's own time
// (/proc/stat's btime) is only to the second, too coarse for a file copied just before the start.
std::optional<fs::file_time_type> startTime(const fs::path& procRoot, const fs::path& proc) {
    bool denied = false;
    const auto now = std::chrono::system_clock::now();
    const std::optional<std::string> stat = readAll(proc / "stat", denied);
    const std::optional<std::string> uptime = readAll(procRoot / "uptime", denied);
    if (!stat || !uptime) return std::nullopt;
    // Field 22; the fields after the command name's closing parenthesis start at 3.
    const std::size_t close = stat->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (field.empty() || ticksPerSecond <= 0) return std::nullopt;
    const double age = std::stod(*uptime) - static_cast<double>(std::stoull(field)) /
                                                static_cast<double>(ticksPerSecond);
    const auto started = now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                   std::chrono::duration<double>(age));
    return std::chrono::file_clock::from_sys(started);
}

}  // namespace

std::vector<std::string> mappedFiles(std::string_view maps) {
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::istringstream lines{std::string(maps)};
    for (std::string line; std::getline(lines, line);) {
        // address perms offset dev inode path: the path is what follows the fifth field.
        std::istringstream fields(line);
        std::string skipped;
        for (int i = 0; i < 5 && (fields >> skipped); ++i) {
        }
        std::string path;
        std::getline(fields >> std::ws, path);
        if (path.empty() || path.front() != '/') continue;
        if (seen.insert(path).second) files.push_back(path);
    }
    return files;
}

bool commandLineNamesGame(std::string_view commandLine) {
    for (std::size_t from = 0; from < commandLine.size();) {
        const std::size_t end = std::min(commandLine.find('\0', from), commandLine.size());
        if (equalsIgnoringAsciiCase(baseName(commandLine.substr(from, end - from)), "rdr2.exe"))
            return true;
        from = end + 1;
    }
    return false;
}

std::optional<GameProcessFacts> gameProcessFacts(unsigned long pid, std::string_view maps,
                                                 const fs::path& checkedFolder) {
    const std::vector<std::string> files = mappedFiles(maps);
    const auto game = std::find_if(files.begin(), files.end(), [](const std::string& file) {
        return equalsIgnoringAsciiCase(baseName(file), "rdr2.exe");
    });
    if (game == files.end()) return std::nullopt;  // Proton's script, a launcher: not the game
    GameProcessFacts facts;
    facts.pid = pid;
    facts.readable = true;
    const fs::path gameFolder = pathFromUtf8(*game).parent_path();
    facts.folder = pathText(gameFolder);
    facts.thisFolder = sameFile(gameFolder, checkedFolder);
    for (const std::string& file : files) {
        const std::string_view name = baseName(file);
        if (!isModuleFile(name) || &file == &*game) continue;
        const fs::path folder = pathFromUtf8(file).parent_path();
        LoadedModule module{std::string(name), file, ModuleFolder::Other};
        if (sameFile(folder, gameFolder)) {
            module.folder = ModuleFolder::Game;
        } else if (isWineSystemFolder(pathText(folder))) {
            module.folder = ModuleFolder::System;
        }
        facts.modules.push_back(std::move(module));
    }
    return facts;
}

GameFacts lookAtRunningGame(const fs::path& checkedFolder) {
    return lookAtRunningGameIn("/proc", checkedFolder);
}

GameFacts lookAtRunningGameIn(const fs::path& procRoot, const fs::path& checkedFolder) {
    GameFacts facts;
    facts.wine = true;  // RDR2.exe runs on Linux only under Wine or Proton
    std::error_code error;
    for (fs::directory_iterator entry(procRoot, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        bool denied = false;
        const std::optional<std::string> commandLine = readAll(entry->path() / "cmdline", denied);
        if (!commandLine || !commandLineNamesGame(*commandLine)) continue;
        const unsigned long pid = std::stoul(name);
        const std::optional<std::string> maps = readAll(entry->path() / "maps", denied);
        if (!maps || maps->empty()) {
            // Another user's game, or one that just ended: named, but not looked into.
            if (!denied) continue;
            GameProcessFacts closed;
            closed.pid = pid;
            closed.accessDenied = true;
            facts.processes.push_back(std::move(closed));
            continue;
        }
        std::optional<GameProcessFacts> game = gameProcessFacts(pid, *maps, checkedFolder);
        if (!game) continue;
        const std::optional<fs::file_time_type> started = startTime(procRoot, entry->path());
        const fs::path plugin = checkedFolder / "Dwindler.asi";
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(plugin, timeError);
        game->pluginNewerThanGame = game->thisFolder && started && !timeError && written > *started;
        facts.processes.push_back(std::move(*game));
    }
    // Looked at only when a game runs: a Linux system without it has nothing to say of it.
    facts.checked = !facts.processes.empty();
    return facts;
}

}  // namespace companion

#endif
