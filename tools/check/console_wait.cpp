#include "tools/check/console_wait.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace check {

ConsoleFacts consoleFacts() {
#ifdef _WIN32
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    return {count == 1, _isatty(_fileno(stdin)) != 0, _isatty(_fileno(stdout)) != 0};
#else
    return {false, isatty(STDIN_FILENO) != 0, isatty(STDOUT_FILENO) != 0};
#endif
}

bool shouldWaitBeforeExit(const ConsoleFacts& facts, bool json) {
    return facts.ownsConsole && facts.stdinIsConsole && facts.stdoutIsConsole && !json;
}

void waitForEnter(std::FILE* in, std::FILE* out) {
    std::fputs("\nPress Enter to close this window.\n", out);
    std::fflush(out);
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    }
}

}  // namespace check
