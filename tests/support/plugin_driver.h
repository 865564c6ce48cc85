// The plug-in in a process with the simulated host, on either side of the platform edge: natively
// its DllMain is called with a module handle of our own (native_plugin.cpp); under Wine the
// shipped DLL is loaded with LoadLibrary beside the stand-in ScriptHookRDR2.dll
// (tests/windows/dll_plugin.cpp). The same steps and expectations serve both.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/script_host.h"
#include "script_cycle.h"
#include "sim_host/host_log.h"

namespace test_support {

// Attaches the plug-in to the process (DLL_PROCESS_ATTACH); returns its module handle.
HINSTANCE__* loadPlugin();
// Detaches it (DLL_PROCESS_DETACH).
void unloadPlugin();

// The host's log of calls, and clearing it.
std::vector<sim_host::HostCall> hostCalls();
void clearHostCalls();
// Starts or resumes the registered script up to its next wait; false when none is registered.
bool runScriptUntilWait();

inline std::uint64_t addressOf(HINSTANCE__* module) {
    return reinterpret_cast<std::uintptr_t>(module);
}

// Runs one cycle of the script and returns its native calls. A cycle ends in exactly one wait,
// of the cycle's wait.
inline std::vector<sim_host::NativeCall> cycle() {
    clearHostCalls();
    EXPECT_TRUE(runScriptUntilWait());
    const std::vector<sim_host::HostCall> calls = hostCalls();
    int waits = 0;
    for (const sim_host::HostCall& call : calls) waits += call.op == sim_host::Op::ScriptWait;
    EXPECT_EQ(waits, 1);
    if (!calls.empty()) {
        EXPECT_EQ(calls.back(),
                  (sim_host::HostCall{sim_host::Op::ScriptWait, kCycleWaitMilliseconds}))
            << "each cycle ends waiting";
    }
    return sim_host::nativeCallsIn(calls);
}

}  // namespace test_support
