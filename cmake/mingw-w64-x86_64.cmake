# Cross-compiles the Windows tests for 64-bit Windows with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-posix). The posix thread model gives GoogleTest std::mutex. The binaries
# that ship are not built here: this build makes them in a sub-build with the win32 thread
# model's compiler (mingw-w64-x86_64-win32.cmake) and tests them across the module boundary.
set(DWINDLER_MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-common.cmake)
