// Calls each host operation once, so the object file names each one as an undefined symbol.
#include "host/script_host.h"

void callEveryHostOperation() {
    int peds[1];
    scriptRegister(nullptr, nullptr);
    scriptUnregister(nullptr);
    scriptWait(0);
    nativeInit(0);
    nativePush64(0);
    nativeCall();
    worldGetAllPeds(peds, 1);
}
