// The library's entry: registers the script when the library is attached to the process and
// unregisters it when it is detached. Nothing else runs at load.
#include "dll_main.h"

#include "host/script_host.h"
#include "script_cycle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    // The reserved pointer tells an unload from a process exit; both are handled alike.
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            scriptRegister(module, scriptMain);
            break;
        case DLL_PROCESS_DETACH:
            scriptUnregister(module);
            break;
        default:
            break;
    }
    return TRUE;
}
