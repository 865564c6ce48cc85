// The library entry, called by the system on process and thread attach and detach.
#pragma once

#include "windows_api.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);
