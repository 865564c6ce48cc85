// Counts heap allocations made through operator new in this program.
#pragma once

#include <cstdint>

namespace allocation_counter {
std::uint64_t count();
}
