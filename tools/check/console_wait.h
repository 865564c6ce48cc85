// Whether the checker should wait before it ends, or watch the settings file, so that a player
// who started it with a double-click in Explorer can read what it printed before its console
// window closes; and the waits themselves.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace check {

struct ConsoleFacts {
    bool ownsConsole;      // no other process shares the console: nobody started it from a prompt
    bool stdinIsConsole;   // the keyboard can answer
    bool stdoutIsConsole;  // the output goes to the window, not to a pipe or a file
};

// The facts of this process: on Windows from GetConsoleProcessList and the standard handles;
// elsewhere a program never owns its terminal.
ConsoleFacts consoleFacts();

// Only a console window that closes with the program is worth waiting for, and only when a key
// can end the wait; JSON is for programs, which never want a wait.
bool shouldWaitBeforeExit(const ConsoleFacts& facts, bool json);

// Asks for Enter and waits for it (or for the end of the input) on `in`.
void waitForEnter(std::FILE* in, std::FILE* out);

// From now on Ctrl-C (and, elsewhere than on Windows, SIGTERM) asks the program to stop rather
// than ending it, so that it can stop cleanly, with exit status 0.
void catchStopRequests();

// Waits `milliseconds`, less when the player asks to stop meanwhile: true when they did, with
// Ctrl-C, or with Enter on standard input when `enterStops` (only where it is a console, whose
// input comes a line at a time).
bool waitForStopRequest(int milliseconds, bool enterStops);

// Writes UTF-8 text to standard output or standard error: on a Windows console as UTF-16, so
// that every language's characters show whatever the console's code page; to a pipe or a file,
// and elsewhere, as the UTF-8 bytes themselves.
void writeText(std::FILE* stream, const std::string& text);

// The width to wrap the text report at: the console's, one column less (a line that fills the
// console would leave an empty one behind it); where the output is no console, $COLUMNS when it
// is set, else 100.
std::size_t textWidth();

#ifdef _WIN32
// Reads every console input event waiting on `input` (a console input handle) and tells whether
// Enter was pressed among them, so that focus, mouse and key-up events queued before the Enter
// never make the player press it twice.
bool enterAmongPendingEvents(void* input);
#endif

}  // namespace check
