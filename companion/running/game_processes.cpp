// The facts of the running game, from the system: a snapshot of the processes named RDR2.exe
// and of each one's modules. A process is opened only to read its image name and start time
// (PROCESS_QUERY_LIMITED_INFORMATION); nothing is written to it, injected into it or held open.
#include "companion/running/game_check.h"
#include "companion/running/wine.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <system_error>
#endif

namespace companion {

#ifdef _WIN32

namespace {

namespace fs = std::filesystem;

std::string utf8(const std::wstring& text) {
    if (text.empty()) return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return !a.empty() && !b.empty() && fs::equivalent(a, b, error) && !error;
}

fs::path systemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? fs::path(folder) : fs::path();
}

struct Handle {
    HANDLE handle;
    ~Handle() {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Takes the module snapshot; it fails now and then while a process starts (ERROR_BAD_LENGTH,
// ERROR_PARTIAL_COPY), so it is tried again a few times.
bool readModules(DWORD pid, const fs::path& gameFolder, GameProcessFacts& facts) {
    const fs::path system = systemFolder();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const Handle snapshot{
            CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid)};
        if (snapshot.handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED) {
                facts.accessDenied = true;
                return false;
            }
            Sleep(50);
            continue;
        }
        MODULEENTRY32W module{};
        module.dwSize = sizeof module;
        for (BOOL more = Module32FirstW(snapshot.handle, &module); more;
             more = Module32NextW(snapshot.handle, &module)) {
            const fs::path path(module.szExePath);
            LoadedModule loaded{utf8(module.szModule), utf8(module.szExePath), ModuleFolder::Other};
            if (sameFolder(path.parent_path(), gameFolder)) {
                loaded.folder = ModuleFolder::Game;
            } else if (sameFolder(path.parent_path(), system)) {
                loaded.folder = ModuleFolder::System;
            }
            facts.modules.push_back(std::move(loaded));
        }
        return true;
    }
    return false;
}

// Whether the checked folder's Dwindler.asi was written after the process started.
bool writtenAfter(const fs::path& file, const FILETIME& started) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
    return CompareFileTime(&data.ftLastWriteTime, &started) > 0;
}

GameProcessFacts factsOf(DWORD pid, const fs::path& checkedFolder) {
    GameProcessFacts facts;
    facts.pid = pid;
    const Handle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)};
    if (!process.handle) {
        facts.accessDenied = GetLastError() == ERROR_ACCESS_DENIED;
        return facts;
    }
    wchar_t image[32768];
    DWORD length = static_cast<DWORD>(std::size(image));
    if (!QueryFullProcessImageNameW(process.handle, 0, image, &length)) return facts;
    const fs::path gameFolder = fs::path(std::wstring(image, length)).parent_path();
    facts.folder = utf8(gameFolder.wstring());
    facts.thisFolder = sameFolder(gameFolder, checkedFolder);
    FILETIME created{};
    FILETIME unused[3];
    if (GetProcessTimes(process.handle, &created, &unused[0], &unused[1], &unused[2])) {
        facts.pluginNewerThanGame = writtenAfter(checkedFolder / L"Dwindler.asi", created);
    }
    facts.readable = readModules(pid, gameFolder, facts);
    return facts;
}

}  // namespace

GameFacts lookAtRunningGame(const std::filesystem::path& checkedFolder) {
    GameFacts facts;
    facts.checked = true;
    facts.wine = isRunningUnderWine();
    const Handle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    if (snapshot.handle == INVALID_HANDLE_VALUE) return facts;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.handle, &entry); more;
         more = Process32NextW(snapshot.handle, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"RDR2.exe") != 0) continue;
        facts.processes.push_back(factsOf(entry.th32ProcessID, checkedFolder));
    }
    return facts;
}

#endif  // Linux: linux_processes.cpp

}  // namespace companion
