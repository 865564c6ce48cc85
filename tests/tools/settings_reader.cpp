// Reads .\Dwindler.ini in a loop as the plug-in does, for the given number of seconds, while
// another program writes it; counts the reads that fell back to the fallback set. A writer that
// replaces the file atomically, and keeps every scale readable, never makes one fall back.
//   settings_reader SECONDS   prints "N reads, M fell back"; exit status 1 when any fell back
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "settings.h"
#include "tests/support/settings_cases.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: settings_reader SECONDS\n", stderr);
        return 2;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    long reads = 0;
    long fellBack = 0;
    while (std::chrono::steady_clock::now() < end) {
        const Settings read = readSettings(kSettingsPath);
        ++reads;
        if (test_support::sameSettings(read, kFallbackSettings)) ++fellBack;
    }
    std::printf("%ld reads, %ld fell back\n", reads, fellBack);
    return fellBack == 0 && reads > 0 ? 0 : 1;
}
