// Readable expectations of native calls: the calls the pass makes, built from handles and
// scales, and failure messages that show them.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "host/natives.h"
#include "sim_host/host_log.h"

namespace sim {

// Readable failure messages for the host's records.
inline void PrintTo(const HostCall& call, std::ostream* out) {
    static const char* const names[] = {"scriptRegister", "scriptUnregister", "scriptWait",
                                        "nativeInit",     "nativePush64",     "nativeCall",
                                        "worldGetAllPeds"};
    *out << names[static_cast<int>(call.op)] << "(0x" << std::hex << call.value << std::dec << ")";
}

inline void PrintTo(const NativeCall& call, std::ostream* out) {
    *out << "native 0x" << std::hex << call.hash << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", 0x" : "0x") << call.args[i];
    *out << ")" << std::dec;
}

}  // namespace sim

namespace test_support {

inline std::uint64_t slotOf(Ped ped) { return static_cast<std::uint32_t>(ped); }
inline std::uint64_t slotOf(float scale) { return std::bit_cast<std::uint32_t>(scale); }

inline sim::NativeCall playerPedCall() { return {natives::getPlayerPed, {}}; }
inline sim::NativeCall humanCall(Ped ped) { return {natives::isPedHuman, {slotOf(ped)}}; }
inline sim::NativeCall maleCall(Ped ped) { return {natives::isPedMale, {slotOf(ped)}}; }
inline sim::NativeCall scaleCall(Ped ped, float scale) {
    return {natives::setPedScale, {slotOf(ped), slotOf(scale)}};
}

// Just the setPedScale calls, as (ped, scale) slot pairs.
inline std::vector<sim::NativeCall> scaleCallsOf(const std::vector<sim::NativeCall>& calls) {
    std::vector<sim::NativeCall> result;
    for (const auto& call : calls) {
        if (call.hash == natives::setPedScale) result.push_back(call);
    }
    return result;
}

}  // namespace test_support
