// Values as the script host hands them out.
#pragma once

#include <cstdint>

// A ped handle. Two handles name the same ped exactly when all 32 bits are equal.
using Ped = std::int32_t;

// Names one of the game's natives.
using NativeHash = std::uint64_t;
