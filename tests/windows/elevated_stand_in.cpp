// Stands in for the settings window's elevated copy, which Wine cannot start elevated: it
// appends its arguments, one a line, to the file that DWINDLER_STAND_IN_LOG names, then waits
// until a file of that name with ".go" after it holds an exit status, and exits with it. A ".go"
// that says "run" instead has it run the program DWINDLER_STAND_IN_PROGRAM names with its own
// command line's arguments, as written, and exit with that program's status: the test first
// gives the rights the elevated copy would have.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

// The command line after the program's name, exactly as the window wrote it: the name ends at
// its closing quote, or at the first space when it has none.
const wchar_t* argumentsAsWritten() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

int runTheProgram() {
    wchar_t program[MAX_PATH * 4];
    const DWORD length =
        GetEnvironmentVariableW(L"DWINDLER_STAND_IN_PROGRAM", program, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return 92;
    std::wstring command = std::wstring(L"\"") + program + L"\" " + argumentsAsWritten();
    // An elevated program starts in the system folder, whatever folder its starter was in.
    wchar_t system[MAX_PATH];
    if (GetSystemDirectoryW(system, MAX_PATH) == 0) return 95;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, system,
                        &startup, &process)) {
        return 93;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 94;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(status);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t log[MAX_PATH * 4];
    const DWORD length = GetEnvironmentVariableW(L"DWINDLER_STAND_IN_LOG", log, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return 90;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    {
        std::ofstream out(std::filesystem::path(log), std::ios::binary | std::ios::app);
        for (int i = 1; i < count; ++i) out << utf8(arguments[i]) << '\n';
        out << "--\n";
    }
    LocalFree(arguments);
    const std::wstring go = std::wstring(log) + L".go";
    // The test says when; a minute is far beyond any test's wait.
    for (int waited = 0; waited < 3000; ++waited) {
        std::ifstream in(std::filesystem::path(go), std::ios::binary);
        const std::string status{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
        if (status == "run\n") return runTheProgram();
        if (!status.empty() && status.back() == '\n') return std::stoi(status);
        Sleep(20);
    }
    return 91;
}
