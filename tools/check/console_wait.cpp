/*
 * Gives a console program its waits, its facts about the console and its text output, with a
 * Windows and a POSIX branch for most steps. A handler only sets one atomic flag, and the waiting
 * loop looks at that flag between short slices. The handlers have to be installed first, or Ctrl-C
 * ends the process as usual. Nothing clears the flag, so after one stop request every later wait
 * returns true at once.
 */
#include "tools/check/console_wait.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>

#include "companion/utf16.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace check {

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

#ifdef _WIN32
// Runs on a thread of the system's own when Ctrl-C or Ctrl-Break is pressed.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing: the default
    stopRequested = true;
    return TRUE;
}

bool enterPressed(HANDLE input, DWORD milliseconds) {
    // The handle is signalled by any unread event, a mouse move or a key-up included, so a
    // successful wait does not yet mean Enter.
    if (WaitForSingleObject(input, milliseconds) != WAIT_OBJECT_0) return false;
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input, &pending) || pending == 0) {
        Sleep(milliseconds);  // an input that cannot be read: do not spin on it
        return false;
    }
    return enterAmongPendingEvents(input);
}

bool isConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}
#else
void onStopSignal(int) { stopRequested = true; }

// Reads what the terminal gave, up to the end of its line; true at Enter or the end of input.
bool lineEnded() {
    // One byte at a time, so that nothing typed after the line feed is consumed. A read error
    // gives -1 and counts as neither Enter nor the end of input.
    char c = 0;
    ssize_t got = 0;
    while ((got = ::read(STDIN_FILENO, &c, 1)) == 1) {
        if (c == '\n') return true;
    }
    return got == 0;
}
#endif

}  // namespace

#ifdef _WIN32
bool enterAmongPendingEvents(void* input) {
    bool enter = false;
    DWORD pending = 0;
    // Goes on after Enter is found, until the queue is empty, so that no event is left to wake the
    // next wait. With 100 events pending it reads 64, then asks again and reads the other 36.
    while (GetNumberOfConsoleInputEvents(input, &pending) && pending > 0) {
        INPUT_RECORD records[64];
        DWORD got = 0;
        const DWORD wanted = pending < 64 ? pending : 64;
        if (!ReadConsoleInputW(input, records, wanted, &got) || got == 0) break;
        for (DWORD i = 0; i < got; ++i) {
            const INPUT_RECORD& record = records[i];
            enter = enter || (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                              record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN);
        }
    }
    return enter;
}
#endif

void catchStopRequests() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool waitForStopRequest(int milliseconds, bool enterStops) {
    constexpr int kSlice = 50;  // how soon a Ctrl-C is noticed
    // Time is counted in slices: 500 ms makes ten rounds, 120 ms makes three. With zero or less
    // there is no wait, only a look at the flag.
    for (int waited = 0; waited < milliseconds && !stopRequested; waited += kSlice) {
#ifdef _WIN32
        if (enterStops) {
            if (enterPressed(GetStdHandle(STD_INPUT_HANDLE), kSlice)) return true;
        } else {
            Sleep(kSlice);
        }
#else
        pollfd input{STDIN_FILENO, POLLIN, 0};
        // With a count of 0, poll ignores standard input and merely sleeps for the slice. A signal
        // makes it return -1, which skips the read and lets the loop condition see the flag.
        if (::poll(&input, enterStops ? 1 : 0, kSlice) > 0 && lineEnded()) return true;
#endif
    }
    return stopRequested;
}

ConsoleFacts consoleFacts() {
#ifdef _WIN32
    // Two slots are enough, as only "one" against "more" matters: when the list does not fit, the
    // call returns the number of processes. A failure returns 0, which counts as not owning the
    // console.
    DWORD processes[2];
    const DWORD count = GetConsoleProcessList(processes, 2);
    // A console, not merely a character device: Wine shows /dev/null as one.
    return {count == 1, isConsole(STD_INPUT_HANDLE), isConsole(STD_OUTPUT_HANDLE)};
#else
    return {false, isatty(STDIN_FILENO) != 0, isatty(STDOUT_FILENO) != 0};
#endif
}

void writeText(std::FILE* stream, const std::string& text) {
    // WriteConsoleW goes around the stdio buffer, so text already buffered in the stream must
    // leave first or it would appear after this text.
    std::fflush(stream);
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) && !text.empty()) {
        const std::wstring wide = companion::wideFromUtf8(text);
        // A console takes a limited amount in one write; the text goes in pieces.
        for (std::size_t at = 0; at < wide.size();) {
            // Counted in UTF-16 units: 20000 of them go as 8192, 8192 and 3616. The position moves
            // by what was really written, so a short write is continued from where it ended.
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + at, piece, &written, nullptr) || written == 0)
                break;
            at += written;
        }
        return;
    }
#endif
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

std::size_t textWidth() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) {
        // Both edges are inclusive: Left 0 and Right 79 make 80 columns, and the width returned is
        // 79.
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 20) return static_cast<std::size_t>(columns - 1);
    }
#else
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) {
        return static_cast<std::size_t>(size.ws_col - 1);
    }
#endif
    if (const char* columns = std::getenv("COLUMNS")) {
        // Used as it stands, without taking a column off. Text that is no number reads as 0 and,
        // like any value up to 20, falls through to 100.
        const long value = std::strtol(columns, nullptr, 10);
        if (value > 20) return static_cast<std::size_t>(value);
    }
    return 100;
}

bool shouldWaitBeforeExit(const ConsoleFacts& facts, bool json) {
    return facts.ownsConsole && facts.stdinIsConsole && facts.stdoutIsConsole && !json;
}

void waitForEnter(std::FILE* in, std::FILE* out) {
    std::fputs("\nPress Enter to close this window.\n", out);
    std::fflush(out);
    // `c` is an int so that EOF stays distinct from every character; whatever is typed before the
    // line feed is discarded.
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    }
}

}  // namespace check
