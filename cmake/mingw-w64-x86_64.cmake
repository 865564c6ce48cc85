# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64). The posix
# thread model gives the tests std::mutex; every program and library links its runtime
# statically, so none needs a MinGW DLL (libwinpthread included) at run time.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_DLLTOOL x86_64-w64-mingw32-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The shipped binaries link the runtime of the win32 thread model instead (see DwindlerBuild.cmake).
set(DWINDLER_SHIPPED_RUNTIME_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_OBJCOPY x86_64-w64-mingw32-objcopy)
