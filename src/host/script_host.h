// The script host's operations, imported by name from ScriptHookRDR2.dll.
#pragma once

#include "platform/windows_api.h"

// Registers the module's script; the host later runs `scriptMain` on a script context of its own.
void scriptRegister(HMODULE module, void (*scriptMain)());
// Stops the module's script for good.
void scriptUnregister(HMODULE module);
// Suspends the calling script for the given number of milliseconds.
void scriptWait(DWORD milliseconds);

// Native-call service: nativeInit begins a call, nativePush64 appends one argument slot,
// nativeCall performs the call and returns a pointer to the host's result slot.
void nativeInit(UINT64 hash);
void nativePush64(UINT64 value);
PUINT64 nativeCall();

// Fills `peds` with up to `capacity` ped handles and returns how many it wrote.
int worldGetAllPeds(int* peds, int capacity);
