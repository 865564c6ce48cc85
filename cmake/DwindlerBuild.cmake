# Build settings every target of the project shares, in one place.

# dwindler_options: the project's warnings and instrumentation. Every target links it.
add_library(dwindler_options INTERFACE)
# Warnings are errors where CMAKE_COMPILE_WARNING_AS_ERROR is on, as in every preset.
target_compile_options(dwindler_options INTERFACE
  "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wpedantic;-Wshadow>")
target_include_directories(dwindler_options INTERFACE ${PROJECT_SOURCE_DIR})
if(DWINDLER_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(dwindler_options INTERFACE ${sanitizers})  # native builds only
  target_link_options(dwindler_options INTERFACE ${sanitizers})
endif()
if(DWINDLER_TSAN)
  set(sanitizers -fsanitize=thread -fno-omit-frame-pointer)
  target_compile_options(dwindler_options INTERFACE ${sanitizers})  # native builds only
  target_link_options(dwindler_options INTERFACE ${sanitizers})
endif()
if(DWINDLER_FUZZ)
  target_compile_options(dwindler_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(dwindler_options INTERFACE -fsanitize=address,undefined)
endif()

# The build that makes what ships: for Windows with the win32 thread model's compiler
# (cmake/mingw-w64-x86_64-win32.cmake). The Windows tests build with the posix model's, which
# GoogleTest needs, and make the shipped binaries in a sub-build of this kind (tests/windows).
if(WIN32 AND DWINDLER_MINGW_THREADS STREQUAL "win32")
  set(DWINDLER_SHIPS ON)
else()
  set(DWINDLER_SHIPS OFF)
endif()

if(WIN32)
  # Every Windows program and library lands in bin/, beside the DLLs it loads.
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
  # The C and C++ runtimes go into each binary, so a player needs no MinGW DLL beside the game.
  target_link_options(dwindler_options INTERFACE -static -static-libgcc -static-libstdc++)

  # Test programs run under Wine, in a prefix of this build's own in the temporary folder; the
  # Wine tests set it up and remove it as a CTest fixture (tests/windows).
  string(SHA1 build_hash "${PROJECT_BINARY_DIR}")
  string(SUBSTRING "${build_hash}" 0 12 build_hash)
  set(temp_folder /tmp)
  if(DEFINED ENV{TMPDIR})
    set(temp_folder $ENV{TMPDIR})
  endif()
  set(DWINDLER_WINEPREFIX "${temp_folder}/dwindler-wine-${build_hash}" CACHE PATH
      "Wine prefix of the Windows tests, created and removed by them")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env DWINDLER_WINEPREFIX=${DWINDLER_WINEPREFIX} ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

  # No build time in the PE header and no build folder in the binaries: the same source gives
  # the same bytes wherever and whenever it is built.
  target_compile_options(dwindler_options INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/dwindler;-ffile-prefix-map=${PROJECT_BINARY_DIR}=/dwindler-build>")
  target_link_options(dwindler_options INTERFACE -Wl,--no-insert-timestamp)
endif()

# The project version for the tools' --version (#include "version.h").
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h)
target_include_directories(dwindler_options INTERFACE ${PROJECT_BINARY_DIR}/generated)

# What a player installs: the plug-in and the checker, each under the name it ships as
# (SHIPPED_NAME), with a version resource (DESCRIPTION, FILETYPE VFT_DLL or VFT_APP). Only the
# Windows build with the win32 thread model makes them (DWINDLER_SHIPS).
#
# Each is stripped after linking; its debug information goes to <SHIPPED_NAME>.debug beside it,
# which the binary names in its .gnu_debuglink, for turning a crash address into a source line.
function(dwindler_shipped_binary target)
  if(NOT DWINDLER_SHIPS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHIPPED_NAME;DESCRIPTION;FILETYPE" "")

  set(DWINDLER_RC_DESCRIPTION ${arg_DESCRIPTION})
  set(DWINDLER_RC_SHIPPED_NAME ${arg_SHIPPED_NAME})
  set(DWINDLER_RC_FILETYPE ${arg_FILETYPE})
  cmake_path(GET arg_SHIPPED_NAME STEM DWINDLER_RC_INTERNAL_NAME)
  set(resource ${PROJECT_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${resource})
  target_sources(${target} PRIVATE ${resource})

  # objcopy writes the time into the PE header it rewrites, unless SOURCE_DATE_EPOCH says
  # otherwise: 0, as the linker left it.
  set(debug_file $<TARGET_FILE_DIR:${target}>/${arg_SHIPPED_NAME}.debug)
  set(objcopy ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${objcopy} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${objcopy} --strip-all --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    COMMENT "Stripping ${arg_SHIPPED_NAME}; its debug information goes to ${arg_SHIPPED_NAME}.debug"
    VERBATIM)
endfunction()

# The checker for Linux players (DWINDLER_LINUX_RELEASE, a native build made by the release):
# linked statically, so that it runs on any x86-64 Linux whatever its C library (SteamOS, older
# desktops), with no build folder in its bytes, and stripped with its debug information in
# dwindler-check.debug beside it.
option(DWINDLER_LINUX_RELEASE "Build the static Linux checker that ships in the release" OFF)
if(DWINDLER_LINUX_RELEASE AND NOT WIN32)
  target_link_options(dwindler_options INTERFACE -static)
  target_compile_options(dwindler_options INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/dwindler;-ffile-prefix-map=${PROJECT_BINARY_DIR}=/dwindler-build>")
endif()

function(dwindler_linux_shipped_binary target)
  if(NOT DWINDLER_LINUX_RELEASE OR WIN32)
    return()
  endif()
  find_program(DWINDLER_OBJCOPY objcopy REQUIRED)
  set(debug_file $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${DWINDLER_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug_file}
    COMMAND ${DWINDLER_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} $<TARGET_FILE:${target}>
    COMMENT "Stripping the Linux ${target}; its debug information goes to ${target}.debug"
    VERBATIM)
endfunction()
