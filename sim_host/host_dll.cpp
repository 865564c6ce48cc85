// The stand-in ScriptHookRDR2.dll: the simulated host behind the exports a plug-in imports, plus
// the control functions of sim_control.h. The .def file beside it gives the host operations the
// decorated names the real host exports.
#include "sim_host/sim_control.h"
#include "sim_host/sim_host.h"

extern "C" {

void hostScriptRegister(HMODULE module, void (*script)()) {
    sim::host().scriptRegister(module, script);
}
void hostScriptUnregister(HMODULE module) { sim::host().scriptUnregister(module); }
void hostScriptWait(DWORD milliseconds) { sim::host().scriptWait(milliseconds); }
void hostNativeInit(UINT64 hash) { sim::host().nativeInit(hash); }
void hostNativePush64(UINT64 value) { sim::host().nativePush64(value); }
PUINT64 hostNativeCall() { return sim::host().nativeCall(); }
int hostWorldGetAllPeds(int* peds, int capacity) {
    return sim::host().worldGetAllPeds(peds, capacity);
}

void simReset() { sim::host().reset(); }
void simSetPlayer(int player) { sim::host().setPlayer(player); }
void simAddPed(int handle, int human, int male) {
    sim::host().addPed({handle, human != 0, male != 0});
}
void simReportCount(int useCount, int count) {
    sim::host().reportCount(useCount ? std::optional<int>(count) : std::nullopt);
}
void simSetResultHighBits(std::uint32_t bits) { sim::host().setResultHighBits(bits); }
void simReturnNoResultSlot(int none) { sim::host().returnNoResultSlot(none != 0); }
int simRunScriptUntilWait() { return sim::host().runScriptUntilWait() ? 1 : 0; }
void simRestartScript() { sim::host().restartScript(); }
int simHasScript() { return sim::host().hasScript() ? 1 : 0; }
void* simScriptModule() { return sim::host().scriptModule(); }
std::uint32_t simCallCount() { return static_cast<std::uint32_t>(sim::host().calls().size()); }
void simCallAt(std::uint32_t index, int* op, std::uint64_t* value) {
    const sim::HostCall& call = sim::host().calls().at(index);
    *op = static_cast<int>(call.op);
    *value = call.value;
}
void simClearCalls() { sim::host().clearCalls(); }
std::uint32_t simUnknownHashCount() {
    return static_cast<std::uint32_t>(sim::host().unknownHashes().size());
}

}  // extern "C"
