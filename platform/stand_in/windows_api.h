// Stand-in for the few pieces of the Windows API that the plug-in needs, for native builds.
// The types keep the Windows widths: DWORD is 32 bits, and a module handle is a pointer to the
// same opaque struct the Windows headers use.
#pragma once

#include <cstdint>

// The Windows headers' own name: the host's decorated names spell it, so it cannot change.
struct HINSTANCE__;  // NOLINT(bugprone-reserved-identifier)
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using BOOL = int;
using DWORD = std::uint32_t;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;

#define WINAPI
#ifndef TRUE
#define TRUE 1
#endif

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Reads one key of one section of an INI file, with the Windows lookup's rules (see
// profile_string.cpp). Copies at most size - 1 characters and always terminates the text;
// returns the number of characters copied. Never fails: a missing or unreadable file, section
// or key gives the default text.
extern "C" DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out,
                                          DWORD size, LPCSTR path);
