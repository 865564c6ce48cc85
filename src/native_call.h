// One native call through the host: begin it, push each argument as a 64-bit slot, call it.
#pragma once

#include <bit>
#include <cstdint>

#include "host/host_types.h"
#include "host/script_host.h"

namespace native_slot {

// A handle fills the low 32 bits with its bit pattern, without sign extension.
inline HostSlot of(Ped ped) { return static_cast<std::uint32_t>(ped); }

// A scale fills the low 32 bits with its single-precision bit pattern; it is never widened to
// double precision.
inline HostSlot of(float value) { return std::bit_cast<std::uint32_t>(value); }

// Only the low 32 bits of a result count. A host that hands back no result slot is read as
// having answered zero.
inline std::int32_t resultOf(const HostSlot* slot) {
    return slot ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*slot)) : 0;
}

}  // namespace native_slot

// Calls the native `hash` with `args` (handles or floats) and returns the low 32 bits of its
// result, read before any other host call.
template <typename... Args>
std::int32_t invokeNative(NativeHash hash, Args... args) {
    nativeInit(hash);
    (nativePush64(native_slot::of(args)), ...);
    return native_slot::resultOf(nativeCall());
}
