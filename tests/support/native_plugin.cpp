// The plug-in driven natively: DllMain on a module handle of our own, the simulated host linked in.
#include "dll_main.h"
#include "sim_host/sim_host.h"
#include "tests/support/plugin_driver.h"

namespace test_support {

namespace {
int moduleStandIn = 0;  // its address is the module handle
HINSTANCE module() { return reinterpret_cast<HINSTANCE>(&moduleStandIn); }
}  // namespace

HINSTANCE__* loadPlugin() {
    DllMain(module(), DLL_PROCESS_ATTACH, nullptr);
    return module();
}
void unloadPlugin() { DllMain(module(), DLL_PROCESS_DETACH, nullptr); }

std::vector<sim_host::HostCall> hostCalls() { return sim_host::host().calls(); }
void clearHostCalls() { sim_host::host().clearCalls(); }
bool runScriptUntilWait() { return sim_host::host().runScriptUntilWait(); }

}  // namespace test_support
