// How the running game is recognised on Linux, as plain functions of what /proc shows, so that
// they can be tested on any text: lookAtRunningGame (game_check.h) reads /proc with them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/running/game_check.h"

namespace companion {

// The files a /proc/<pid>/maps lists, each once, in the order first mapped.
std::vector<std::string> mappedFiles(std::string_view maps);

// Whether a /proc/<pid>/cmdline (arguments ended by NUL) names RDR2.exe, with / or \ before it.
bool commandLineNamesGame(std::string_view commandLine);

// The facts of a process whose maps hold RDR2.exe: its folder, and the DLLs and .asi files it
// mapped, each placed in the game's folder, Wine's own folders or elsewhere. Nothing for a
// process that has not mapped RDR2.exe (Proton's script or a launcher that names it).
std::optional<GameProcessFacts> gameProcessFacts(unsigned long pid, std::string_view maps,
                                                 const std::filesystem::path& checkedFolder);

// lookAtRunningGame over a tree laid out as /proc (its pid folders with cmdline, maps and stat,
// and uptime): the system's own is "/proc".
GameFacts lookAtRunningGameIn(const std::filesystem::path& procRoot,
                              const std::filesystem::path& checkedFolder);

}  // namespace companion
