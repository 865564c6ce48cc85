// The control functions of the stand-in ScriptHookRDR2.dll (sim_control.h). The host operations
// themselves are host_operations.cpp, exported under the host's names by
// ScriptHookRDR2-exports.def.in.
#include "sim_host/sim_control.h"
#include "sim_host/sim_host.h"

extern "C" {

void simReset() { sim_host::host().reset(); }
void simSetPlayer(int player) { sim_host::host().setPlayer(player); }
// Any nonzero int counts as true for the two flags.
void simAddPed(int handle, int human, int male) {
    sim_host::host().addPed({handle, human != 0, male != 0});
}
// With useCount 0 the count is ignored and worldGetAllPeds reports the number of handles it wrote.
void simReportCount(int useCount, int count) {
    sim_host::host().reportCount(useCount ? std::optional<int>(count) : std::nullopt);
}
void simSetResultHighBits(std::uint32_t bits) { sim_host::host().setResultHighBits(bits); }
void simReturnNoResultSlot(int none) { sim_host::host().returnNoResultSlot(none != 0); }
// The run in which the script's entry returns still gives 1; 0 comes from the next one, or when no
// script is registered.
int simRunScriptUntilWait() { return sim_host::host().runScriptUntilWait() ? 1 : 0; }
int simHasScript() { return sim_host::host().hasScript() ? 1 : 0; }
void* simScriptModule() { return sim_host::host().scriptModule(); }
std::uint32_t simCallCount() { return static_cast<std::uint32_t>(sim_host::host().calls().size()); }
// The index must be below simCallCount(), as at() throws otherwise, and both pointers must be
// valid. The operation is passed as its position in Op, so NativeInit arrives as 3.
void simCallAt(std::uint32_t index, int* op, std::uint64_t* value) {
    const sim_host::HostCall& call = sim_host::host().calls().at(index);
    *op = static_cast<int>(call.op);
    *value = call.value;
}
void simClearCalls() { sim_host::host().clearCalls(); }
std::uint32_t simUnknownHashCount() {
    return static_cast<std::uint32_t>(sim_host::host().unknownHashes().size());
}

}  // extern "C"
