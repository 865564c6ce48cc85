/*
 * Plays the script host in memory: each host operation is logged first, then reads or changes the
 * simulated world. nativeInit and nativePush64 gather a hash and its arguments, which nativeCall
 * passes to answer(). runScriptUntilWait runs the registered script on a fiber until scriptWait,
 * called from that script, hands control back.
 */
#include "sim_host/sim_host.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/natives.h"

namespace sim_host {

namespace {

// A missing argument reads as handle 0, and only the slot's low 32 bits count.
Ped pedArg(const std::vector<std::uint64_t>& args, std::size_t index) {
    return index < args.size() ? static_cast<Ped>(static_cast<std::uint32_t>(args[index])) : 0;
}

// The float travels as raw bits in the slot's low half: 0x3F800000 reads as 1.0.
float floatArg(const std::vector<std::uint64_t>& args, std::size_t index) {
    const auto bits = index < args.size() ? static_cast<std::uint32_t>(args[index]) : 0u;
    return std::bit_cast<float>(bits);
}

std::uint64_t addressOf(HINSTANCE__* module) { return reinterpret_cast<std::uintptr_t>(module); }

}  // namespace

void SimHost::reset() { *this = SimHost{}; }

void SimHost::addPed(const SimPed& ped) {
    // Must precede the push, while size() is still the new ped's index. A duplicate handle keeps
    // its first index, so lookups find the first ped though both are listed.
    firstListing_.try_emplace(ped.handle, peds_.size());
    peds_.push_back(ped);
}

std::optional<float> SimHost::scaleOf(Ped ped) const {
    const auto found = scales_.find(ped);
    if (found == scales_.end()) return std::nullopt;
    return found->second;
}

const SimPed* SimHost::findPed(Ped handle) const {
    const auto found = firstListing_.find(handle);
    return found == firstListing_.end() ? nullptr : &peds_[found->second];
}

bool SimHost::runScriptUntilWait() {
    if (script_ == nullptr) return false;
    if (!fiber_) fiber_ = std::make_unique<ScriptFiber>(script_);
    return fiber_->resume();
}

void SimHost::scriptRegister(HINSTANCE__* module, void (*script)()) {
    calls_.push_back({Op::ScriptRegister, addressOf(module)});
    module_ = module;
    script_ = script;
    // Drops the old context, so the next run starts the new script from its beginning.
    fiber_.reset();
}

void SimHost::scriptUnregister(HINSTANCE__* module) {
    calls_.push_back({Op::ScriptUnregister, addressOf(module)});
    if (module != module_) return;
    script_ = nullptr;
    fiber_.reset();
}

void SimHost::scriptWait(HostWaitTime milliseconds) {
    calls_.push_back({Op::ScriptWait, milliseconds});
    virtualTimeMs_ += milliseconds;
    // A wait called from outside the script has nothing to yield; it only logs and advances the
    // virtual time.
    if (fiber_ && fiber_->isCurrent()) fiber_->yield();
}

void SimHost::nativeInit(HostSlot hash) {
    calls_.push_back({Op::NativeInit, hash});
    pendingHash_ = hash;
    pendingArgs_.clear();
}

void SimHost::nativePush64(HostSlot value) {
    calls_.push_back({Op::NativePush64, value});
    pendingArgs_.push_back(value);
}

HostSlot* SimHost::nativeCall() {
    calls_.push_back({Op::NativeCall, 0});
    const std::uint32_t result = answer(pendingHash_, pendingArgs_);
    // High bits 0xFFFFFFFF with result 1 give 0xFFFFFFFF00000001, so callers must read only the
    // low half.
    resultSlot_ = (static_cast<std::uint64_t>(resultHighBits_) << 32) | result;
    // The slot is reused, so a result must be read before the next call.
    return noResultSlot_ ? nullptr : &resultSlot_;
}

std::uint32_t SimHost::answer(NativeHash hash, const std::vector<std::uint64_t>& args) {
    switch (hash) {
        case natives::getPlayerPed:
            return static_cast<std::uint32_t>(player_);
        case natives::isPedHuman: {
            const SimPed* ped = findPed(pedArg(args, 0));
            return ped && ped->human ? 1 : 0;
        }
        case natives::isPedMale: {
            const SimPed* ped = findPed(pedArg(args, 0));
            return ped && ped->male ? 1 : 0;
        }
        case natives::setPedScale:
            scales_[pedArg(args, 0)] = floatArg(args, 1);
            return 0;
        default:
            unknownHashes_.push_back(hash);
            return 0;
    }
}

int SimHost::worldGetAllPeds(int* peds, int capacity) {
    calls_.push_back({Op::WorldGetAllPeds, static_cast<std::uint32_t>(capacity)});
    // Clamping comes before the cast, which would turn -1 into a huge size.
    const auto written = std::min(peds_.size(), static_cast<std::size_t>(std::max(capacity, 0)));
    for (std::size_t i = 0; i < written; ++i) peds[i] = peds_[i].handle;
    return reportedCount_.value_or(static_cast<int>(written));
}

SimHost& host() {
    static SimHost instance;
    return instance;
}

}  // namespace sim_host
