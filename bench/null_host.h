// A host whose operations do next to nothing, so that a benchmark measures the caller. Its
// answers are fixed by the ped handle: of every five peds two are male humans, two female
// humans and one an animal.
#pragma once

#include <cstdint>

namespace null_host {

inline constexpr int kPeds = 1024;
inline constexpr int kPlayer = 1;

// Native calls performed since the last reset.
std::uint64_t nativeCalls();
void resetCounts();

}  // namespace null_host
