// The plug-in driven under Wine: the shipped DLL loaded with LoadLibrary into a process that
// already holds the stand-in ScriptHookRDR2.dll, as the game's process holds the real host.
#include <windows.h>

#include "sim_host/sim_control.h"
#include "tests/support/plugin_driver.h"

namespace test_support {

namespace {
HMODULE plugin = nullptr;
}  // namespace

HINSTANCE__* loadPlugin() {
    plugin = LoadLibraryA("Dwindler.dll");
    EXPECT_NE(plugin, nullptr) << "LoadLibrary failed: " << GetLastError();
    return plugin;
}

void unloadPlugin() {
    if (!plugin) return;
    EXPECT_TRUE(FreeLibrary(plugin));
    plugin = nullptr;
}

std::vector<sim_host::HostCall> hostCalls() {
    std::vector<sim_host::HostCall> calls(simCallCount());
    for (std::uint32_t i = 0; i < calls.size(); ++i) {
        int op = 0;
        simCallAt(i, &op, &calls[i].value);
        calls[i].op = static_cast<sim_host::Op>(op);
    }
    return calls;
}
void clearHostCalls() { simClearCalls(); }
bool runScriptUntilWait() { return simRunScriptUntilWait() != 0; }

}  // namespace test_support
