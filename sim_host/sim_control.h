// The control interface of the stand-in ScriptHookRDR2.dll: plain C functions through which a
// Windows test program sets up the simulated world, runs the registered script and reads the
// log of host calls. Each calls the same-named member of sim_host::SimHost, with C types in place
// of C++ ones.
#pragma once

#include <cstdint>

extern "C" {
void simReset();
void simSetPlayer(int player);
void simAddPed(int handle, int human, int male);
void simReportCount(int useCount, int count);
void simSetResultHighBits(std::uint32_t bits);
void simReturnNoResultSlot(int none);
int simRunScriptUntilWait();
int simHasScript();
void* simScriptModule();
std::uint32_t simCallCount();
void simCallAt(std::uint32_t index, int* op, std::uint64_t* value);
void simClearCalls();
std::uint32_t simUnknownHashCount();
}
