// Whether this Windows program runs under Wine or Proton, which players on Linux and the Steam
// Deck use: some system calls behave differently there.
#pragma once

#ifdef _WIN32
#include <windows.h>

namespace companion {

inline bool isRunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace companion
#endif
