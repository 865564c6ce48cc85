// The script host's operations, as the plug-in declares them, answered by the simulated host.
// Natively the plug-in links them directly; the stand-in ScriptHookRDR2.dll exports them under
// the host's decorated names (ScriptHookRDR2-exports.def.in, made from the import list).
#include "host/script_host.h"
#include "sim_host/sim_host.h"

void scriptRegister(HINSTANCE__* module, void (*scriptMain)()) {
    sim_host::host().scriptRegister(module, scriptMain);
}
void scriptUnregister(HINSTANCE__* module) { sim_host::host().scriptUnregister(module); }
void scriptWait(HostWaitTime milliseconds) { sim_host::host().scriptWait(milliseconds); }
void nativeInit(HostSlot hash) { sim_host::host().nativeInit(hash); }
void nativePush64(HostSlot value) { sim_host::host().nativePush64(value); }
HostSlot* nativeCall() { return sim_host::host().nativeCall(); }
int worldGetAllPeds(int* peds, int capacity) {
    return sim_host::host().worldGetAllPeds(peds, capacity);
}
