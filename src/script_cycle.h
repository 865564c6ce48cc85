// The plug-in's script and its registration with the host.
#pragma once

#include "windows_api.h"

// Milliseconds the script waits between cycles.
inline constexpr DWORD kCycleWaitMilliseconds = 2000;

// The script the host runs. Never returns: each cycle makes a scaling pass with the settings read
// one cycle earlier, re-reads the settings file, and waits. The host that calls it is built by
// another compiler, so no exception may ever try to unwind through its frames: noexcept makes
// that hold by construction.
void scriptMain() noexcept;
