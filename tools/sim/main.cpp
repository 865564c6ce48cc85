// dwindler-sim: runs the plug-in's real script cycle against a simulated host and world, and
// prints what each cycle did. It reads Dwindler.ini in the current folder, as the plug-in does.
//
//   dwindler-sim [--peds N] [--seed S] [--cycles K] [--live]
//
// Without --live the cycles run at once in virtual time (5 unless --cycles says otherwise), and
// a run of four cycles or more edits Dwindler.ini once, after the second cycle, to show the edit
// landing; the file is put back as it was at the end.
// With --live each wait lasts its real two seconds, so an edit of Dwindler.ini shows within
// 2 to 4 seconds; it runs until Ctrl-C unless --cycles is given.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "companion/settings/settings_file.h"
#include "dll_main.h"
#include "settings.h"
#include "sim_host/sim_host.h"
#include "tools/sim/sim_world.h"
#include "version.h"

namespace {

constexpr char kUsage[] = "usage: dwindler-sim [--peds N] [--seed S] [--cycles K] [--live]\n";

constexpr char kHelp[] =
    "usage: dwindler-sim [--peds N] [--seed S] [--cycles K] [--live]\n"
    "\n"
    "Runs the Dwindler plug-in's real script cycle against a simulated script host and game\n"
    "world, and prints what each cycle did. It reads Dwindler.ini in the current folder, as the\n"
    "plug-in does.\n"
    "\n"
    "Options:\n"
    "  --peds N    peds in the world besides the player (0 to 100000; the pass lists 1024)\n"
    "  --seed S    seed of the world's random categories\n"
    "  --cycles K  run K cycles (default 5; with --live, until Ctrl-C)\n"
    "  --live      each wait lasts its real two seconds: edit Dwindler.ini and watch\n"
    "              (without it, a run of four cycles or more edits the file once, after the\n"
    "              second cycle, and puts it back at the end)\n"
    "  --version   print the version and exit\n"
    "  --help, -h  print this help and exit\n";

std::atomic<bool> stopRequested{false};

extern "C" void requestStop(int) { stopRequested = true; }

struct Options {
    simulator::WorldOptions world;
    long cycles = -1;  // -1: the mode's default
    bool live = false;
    bool help = false;
    bool version = false;
};

bool parseCount(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        long value = 0;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            options.version = true;
        } else if (std::strcmp(argv[i], "--live") == 0) {
            options.live = true;
        } else if (std::strcmp(argv[i], "--peds") == 0 && hasValue &&
                   parseCount(argv[++i], 0, 100000, value)) {
            options.world.peds = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue &&
                   parseCount(argv[++i], 0, 0xFFFFFFFFL, value)) {
            options.world.seed = static_cast<std::uint32_t>(value);
        } else if (std::strcmp(argv[i], "--cycles") == 0 && hasValue &&
                   parseCount(argv[++i], 1, 1000000, value)) {
            options.cycles = value;
        } else {
            return false;
        }
    }
    return true;
}

// Waits as long as the script asked to, in real time, unless a stop is requested meanwhile.
void waitInRealTime(std::uint64_t milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!stopRequested && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The line under the table that says how to read it.
constexpr char kKey[] =
    "key: cycle 1 is off because the settings are first read after its pass; natives counts the "
    "native calls of a pass (1 + 3 per human + 2 per animal + 1); player is the one scale given "
    "to the player's own ped\n";

// The scripted edit of a virtual-time run: PedScaleMale halved, written as an editor would,
// through the one writer; the file's first bytes come back at the end of the run.
class ScriptedEdit {
  public:
    ScriptedEdit() : original_(companion::readFileBytes("Dwindler.ini")) {}
    ~ScriptedEdit() {
        if (edited_) companion::replaceFileBytes("Dwindler.ini", *original_);
    }
    ScriptedEdit(const ScriptedEdit&) = delete;
    ScriptedEdit& operator=(const ScriptedEdit&) = delete;

    // Edits the file, and says so in a line of the table.
    void make(std::uint64_t atMs) {
        if (!original_) return;
        const float male = readSettings(kSettingsPath).pedScaleMale / 2;
        const auto setting = companion::scaleSetting("PedScaleMale", male);
        if (!companion::writeSettings("Dwindler.ini", {setting}).written) return;
        edited_ = true;
        std::printf(
            "%5s%8.1fs  edit: PedScaleMale=%s saved; the next load reads it, and the pass "
            "after that applies it\n",
            "", static_cast<double>(atMs) / 1000.0, setting.text().c_str());
    }

  private:
    std::optional<std::string> original_;
    bool edited_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("dwindler-sim %s\n", kDwindlerVersion);
        return 0;
    }
    const long cycles = options.cycles > 0 ? options.cycles : (options.live ? -1 : 5);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);

    sim_host::SimHost& host = sim_host::host();
    simulator::populate(host, options.world);
    std::printf("world: %d peds and the player; the pass lists at most 1024\n", options.world.peds);
    std::printf("%s\n", simulator::headerRow().c_str());
    std::fflush(stdout);

    static int module = 0;  // stands in for the library's module handle
    const auto handle = reinterpret_cast<HINSTANCE>(&module);
    ScriptedEdit edit;
    const bool editsOnce = !options.live && cycles >= 4;
    DllMain(handle, DLL_PROCESS_ATTACH, nullptr);
    for (long cycle = 1; !stopRequested && (cycles < 0 || cycle <= cycles); ++cycle) {
        const std::uint64_t start = host.virtualTimeMs();
        host.clearCalls();
        host.runScriptUntilWait();
        const auto summary = simulator::summarize(host, static_cast<int>(cycle), start);
        std::printf("%s\n", simulator::formatRow(summary).c_str());
        std::fflush(stdout);
        if (options.live) waitInRealTime(host.virtualTimeMs() - start);
        // During the second cycle's wait: its load is done, so the third pass still has the old
        // value, the third load reads the new one, and the fourth pass applies it.
        if (editsOnce && cycle == 2) edit.make(host.virtualTimeMs() - 1000);
    }
    DllMain(handle, DLL_PROCESS_DETACH, nullptr);
    std::fputs(kKey, stdout);
    if (stopRequested) std::printf("stopped\n");
    return 0;
}
