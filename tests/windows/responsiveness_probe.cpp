// How long the settings window's message loop is ever blocked: for a time, a message is sent
// to the window every 20 ms and the wait for its answer measured. A benchmark, not a test: it
// prints the figures and judges nothing.
//
//   responsiveness_probe SECONDS
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/settings/control_ids.h"

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::stoi(argv[1]) : 60;
    HWND window = nullptr;
    for (int attempt = 0; attempt < 200 && !window; ++attempt) {
        window = FindWindowW(settings_window::kWindowClass, nullptr);
        if (!window) Sleep(100);
    }
    if (!window) {
        std::fprintf(stderr, "responsiveness_probe: no settings window\n");
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> waits;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const auto sent = Clock::now();
        DWORD_PTR result = 0;
        SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 30000, &result);
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        Sleep(20);
    }
    std::sort(waits.begin(), waits.end());
    std::printf(
        "%zu messages over %d s: longest wait %.1f ms, 99th percentile %.1f ms, median %.2f ms\n",
        waits.size(), seconds, waits.back(), waits[waits.size() * 99 / 100],
        waits[waits.size() / 2]);
    return 0;
}
