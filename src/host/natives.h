// The game natives the plug-in calls, by hash. Arguments in push order and the part of the
// result that is read are given with each.
#pragma once

#include "host/host_types.h"

namespace natives {

// () -> the player's own ped, in the low 32 bits.
inline constexpr NativeHash getPlayerPed = 0x096275889B8E0EE0;
// (ped) -> non-zero low 32 bits when the ped is human.
inline constexpr NativeHash isPedHuman = 0xB980061DA992779D;
// (ped) -> non-zero low 32 bits when the ped is male; asked of human peds only.
inline constexpr NativeHash isPedMale = 0x6D9F5FAA7488BA46;
// (ped, scale as a 32-bit float) -> nothing read.
inline constexpr NativeHash setPedScale = 0x25ACFC650B65C538;

}  // namespace natives
