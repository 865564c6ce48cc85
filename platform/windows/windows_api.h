// The Windows types, constants and calls the plug-in uses, from the system headers. Native builds
// put platform/stand_in on the include path instead, whose windows_api.h is our own stand-in.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
