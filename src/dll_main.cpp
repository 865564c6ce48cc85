// The library's entry: registers the script when the library is attached to the process and
// unregisters it when it is detached. Nothing else runs at load.
#include "dll_main.h"

#include "host/script_host.h"
#include "script_cycle.h"

// The Windows library links its own copy of the C++ runtime (libstdc++, statically); natively
// the runtime is a shared library that belongs to the whole process, and is left alone.
#if defined(_WIN32) && defined(__GLIBCXX__)
#define DWINDLER_OWNS_CXX_RUNTIME 1
// Frees what libstdc++ keeps for the life of the process: its emergency pool for exceptions,
// taken by the runtime's start-up in every copy of the library.
namespace __gnu_cxx {       // NOLINT(bugprone-reserved-identifier): the runtime's own name
void __freeres() noexcept;  // NOLINT(bugprone-reserved-identifier): the runtime's own name
}  // namespace __gnu_cxx
#endif

namespace {

// Each load starts the library's own copy of the runtime; on unload its emergency pool would be
// lost to the process for good, some 75 KB a reload. Nothing of the plug-in runs after its
// detach, so nothing can need the pool any more.
void releaseRuntimeReserve() {
#if defined(DWINDLER_OWNS_CXX_RUNTIME)
    __gnu_cxx::__freeres();
#endif
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    // The reserved pointer tells an unload from a process exit; both are handled alike.
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            scriptRegister(module, scriptMain);
            break;
        case DLL_PROCESS_DETACH:
            scriptUnregister(module);
            releaseRuntimeReserve();
            break;
        default:
            break;
    }
    return TRUE;
}
