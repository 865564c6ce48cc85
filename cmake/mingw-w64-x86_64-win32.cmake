# Cross-compiles what ships, Dwindler.asi and dwindler-check.exe, for 64-bit Windows with
# MinGW-w64's win32 thread model (Debian: g++-mingw-w64-x86-64-win32): every object is compiled
# with the headers of the runtime it links. Nothing of ours uses threads, and this runtime keeps
# its per-thread exception state in Win32 TLS, where the posix one keeps it in winpthreads, which
# loses some 2 KB to the process each time the plug-in is unloaded after a throw.
set(DWINDLER_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)
