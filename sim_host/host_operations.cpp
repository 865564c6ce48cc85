// The script host's operations, as the plug-in declares them, answered by the simulated host.
// Natively the plug-in links them directly; the stand-in ScriptHookRDR2.dll exports them under
// the host's decorated names (ScriptHookRDR2.def).
#include "host/script_host.h"
#include "sim_host/sim_host.h"

void scriptRegister(HINSTANCE__* module, void (*scriptMain)()) {
    sim::host().scriptRegister(module, scriptMain);
}
void scriptUnregister(HINSTANCE__* module) { sim::host().scriptUnregister(module); }
void scriptWait(HostWaitTime milliseconds) { sim::host().scriptWait(milliseconds); }
void nativeInit(HostSlot hash) { sim::host().nativeInit(hash); }
void nativePush64(HostSlot value) { sim::host().nativePush64(value); }
HostSlot* nativeCall() { return sim::host().nativeCall(); }
int worldGetAllPeds(int* peds, int capacity) { return sim::host().worldGetAllPeds(peds, capacity); }
