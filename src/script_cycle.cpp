#include "script_cycle.h"

#include "host/script_host.h"
#include "ped_scaling.h"
#include "settings.h"

void scriptMain() noexcept {
    for (;;) {
        // The pass comes first, so the very first one sees the zeroed, disabled settings and
        // touches nothing; every later one applies what the previous cycle read.
        updatePedScales();
        loadSettings();
        scriptWait(kCycleWaitMilliseconds);
    }
}
