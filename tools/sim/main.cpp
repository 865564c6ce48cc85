// dwindler-sim: runs the plug-in's real script cycle against a simulated host and world, and
// prints what each cycle did. It reads Dwindler.ini in the current folder, as the plug-in does.
//
//   dwindler-sim [--peds N] [--seed S] [--cycles K] [--live]
//
// Without --live the cycles run at once in virtual time (5 unless --cycles says otherwise).
// With --live each wait lasts its real two seconds, so an edit of Dwindler.ini shows within
// 2 to 4 seconds; it runs until Ctrl-C unless --cycles is given.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "dll_main.h"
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
    DllMain(handle, DLL_PROCESS_ATTACH, nullptr);
    for (long cycle = 1; !stopRequested && (cycles < 0 || cycle <= cycles); ++cycle) {
        const std::uint64_t start = host.virtualTimeMs();
        host.clearCalls();
        host.runScriptUntilWait();
        const auto summary = simulator::summarize(host, static_cast<int>(cycle), start);
        std::printf("%s\n", simulator::formatRow(summary).c_str());
        std::fflush(stdout);
        if (options.live) waitInRealTime(host.virtualTimeMs() - start);
    }
    DllMain(handle, DLL_PROCESS_DETACH, nullptr);
    if (stopRequested) std::printf("stopped\n");
    return 0;
}
