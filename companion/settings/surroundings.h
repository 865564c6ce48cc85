// What lies around a settings file: the game folder and the running game. Both are looked at
// only for the current folder's Dwindler.ini, never for a file named on the command line.
#pragma once

#include "companion/install/install_check.h"
#include "companion/running/game_check.h"

namespace companion {

struct Surroundings {
    InstallReport install;
    GameReport game;
    bool operator==(const Surroundings&) const = default;
};

}  // namespace companion
