// Readable expectations of native calls: the calls the pass makes, built from handles and
// scales, and failure messages that show them.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

#include "host/natives.h"
#include "settings.h"
#include "sim_host/host_log.h"

namespace sim_host {

// Readable failure messages for the host's records.
inline void PrintTo(const HostCall& call, std::ostream* out) {
    *out << opName(call.op) << "(0x" << std::hex << call.value << std::dec << ")";
}

inline void PrintTo(const NativeCall& call, std::ostream* out) {
    *out << "native 0x" << std::hex << call.hash << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) *out << (i ? ", 0x" : "0x") << call.args[i];
    *out << ")" << std::dec;
}

}  // namespace sim_host

namespace test_support {

inline std::uint64_t slotOf(Ped ped) { return static_cast<std::uint32_t>(ped); }
inline std::uint64_t slotOf(float scale) { return std::bit_cast<std::uint32_t>(scale); }

inline sim_host::NativeCall playerPedCall() { return {natives::getPlayerPed, {}}; }
inline sim_host::NativeCall humanCall(Ped ped) { return {natives::isPedHuman, {slotOf(ped)}}; }
inline sim_host::NativeCall maleCall(Ped ped) { return {natives::isPedMale, {slotOf(ped)}}; }
inline sim_host::NativeCall scaleCall(Ped ped, float scale) {
    return {natives::setPedScale, {slotOf(ped), slotOf(scale)}};
}

struct ListedPed {
    Ped handle;
    bool human;
    bool male;
};

// The native calls of one pass with `settings` over a world whose list holds `peds` (none of them
// the player): nothing while disabled; otherwise the player's ped, each ped classified and scaled
// in list order, and last the player's scale.
inline std::vector<sim_host::NativeCall> passOver(Ped player, const std::vector<ListedPed>& peds,
                                                  const Settings& settings) {
    if (!settings.enabled) return {};
    std::vector<sim_host::NativeCall> calls = {playerPedCall()};
    for (const ListedPed& ped : peds) {
        calls.push_back(humanCall(ped.handle));
        if (ped.human) calls.push_back(maleCall(ped.handle));
        const float scale = !ped.human ? settings.pedScaleAnimals
                            : ped.male ? settings.pedScaleMale
                                       : settings.pedScaleFemale;
        calls.push_back(scaleCall(ped.handle, scale));
    }
    calls.push_back(scaleCall(player, settings.playerScale));
    return calls;
}

// Just the setPedScale calls, as (ped, scale) slot pairs.
inline std::vector<sim_host::NativeCall> scaleCallsOf(
    const std::vector<sim_host::NativeCall>& calls) {
    std::vector<sim_host::NativeCall> result;
    for (const auto& call : calls) {
        if (call.hash == natives::setPedScale) result.push_back(call);
    }
    return result;
}

}  // namespace test_support
