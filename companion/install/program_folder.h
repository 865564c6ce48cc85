// The folder the running program was started from: where the release's Dwindler.asi and
// Dwindler.ini lie beside the tools.
#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace companion {

inline std::filesystem::path programFolder() {
#ifdef _WIN32
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return std::filesystem::path(name).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace companion
