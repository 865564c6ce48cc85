// The Windows types, constants and calls the plug-in uses. On Windows they come from the
// system headers; elsewhere from our own stand-in, so the same sources build and test natively.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "linux_winapi/windows_api.h"
#endif
