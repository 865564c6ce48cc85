// The script host's operations, imported by name from ScriptHookRDR2.dll.
//
// Declared without any headers, so that they read the same to every compiler (clang's MSVC
// target cannot parse MinGW's headers): the host's library exports them under the decorated
// names an MSVC compiler gives exactly these C++ signatures.
#pragma once

// What a Windows module handle (HMODULE) points to, under the Windows headers' own name, which
// the host's decorated names spell.
struct HINSTANCE__;  // NOLINT(bugprone-reserved-identifier)

// One native argument or result: 64 bits on every platform (MSVC's unsigned __int64).
using HostSlot = unsigned long long;
static_assert(sizeof(HostSlot) == 8);

// A wait in milliseconds: a 32-bit DWORD. MSVC decorates DWORD as unsigned long, which is 32 bits
// only on Windows.
#ifdef _WIN32
using HostWaitTime = unsigned long;
#else
using HostWaitTime = unsigned int;
#endif
static_assert(sizeof(HostWaitTime) == 4);

// MinGW's C++ names differ from the host's MSVC ones: there the operations are plain C symbols,
// which the import library maps to the host's decorated export names.
#ifdef __MINGW32__
extern "C" {
#endif

// Registers the module's script; the host later runs `scriptMain` on a script context of its own.
void scriptRegister(HINSTANCE__* module, void (*scriptMain)());
// Stops the module's script for good.
void scriptUnregister(HINSTANCE__* module);
// Suspends the calling script for the given number of milliseconds.
void scriptWait(HostWaitTime milliseconds);

// Native-call service: nativeInit begins a call, nativePush64 appends one argument slot,
// nativeCall performs the call and returns a pointer to the host's result slot.
void nativeInit(HostSlot hash);
void nativePush64(HostSlot value);
HostSlot* nativeCall();

// Fills `peds` with up to `capacity` ped handles and returns how many it wrote.
int worldGetAllPeds(int* peds, int capacity);

#ifdef __MINGW32__
}  // extern "C"
#endif
