// The simulator's world and what it reports of each cycle of the plug-in's script.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_host/sim_host.h"

namespace simulator {

struct WorldOptions {
    int peds = 300;          // peds besides the player
    std::uint32_t seed = 1;  // same seed, same world
};

// The player's handle in a generated world.
inline constexpr Ped kPlayerHandle = 1;

// Fills the host's world with the player and `options.peds` others: about two in five male humans,
// two in five female humans and one in five animals, in shuffled order, the player among them.
void populate(sim_host::SimHost& host, const WorldOptions& options);

// The peds of one category that got a scale in a cycle, and the scale they got (unset when they
// got none; `mixed` when they did not all get the same).
struct CategoryScales {
    int count = 0;
    std::optional<float> scale;
    bool mixed = false;
};

struct CycleSummary {
    int cycle = 0;
    std::uint64_t startMs = 0;  // virtual time at which the cycle began
    bool passRan = false;       // whether the pass did anything (it does nothing while disabled)
    CategoryScales male, female, animals;
    std::optional<float> player;
    std::size_t nativeCalls = 0;
};

// Summarises the calls the host logged since they were last cleared.
CycleSummary summarize(const sim_host::SimHost& host, int cycle, std::uint64_t startMs);

std::string headerRow();
std::string formatRow(const CycleSummary& summary);

}  // namespace simulator
