// The script host's operations, as the plug-in declares them, answered by the simulated host.
#include "host/script_host.h"
#include "sim_host/sim_host.h"

void scriptRegister(HMODULE module, void (*scriptMain)()) {
    sim::host().scriptRegister(module, scriptMain);
}
void scriptUnregister(HMODULE module) { sim::host().scriptUnregister(module); }
void scriptWait(DWORD milliseconds) { sim::host().scriptWait(milliseconds); }
void nativeInit(UINT64 hash) { sim::host().nativeInit(hash); }
void nativePush64(UINT64 value) { sim::host().nativePush64(value); }
PUINT64 nativeCall() { return sim::host().nativeCall(); }
int worldGetAllPeds(int* peds, int capacity) { return sim::host().worldGetAllPeds(peds, capacity); }
