// A simulated script host and game world. It implements what the plug-in calls of the host,
// records every call in order, answers the four natives from a world that the caller sets up,
// and runs the registered script one wait at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "host/host_types.h"
#include "host/script_host.h"
#include "sim_host/host_log.h"
#include "sim_host/script_fiber.h"

namespace sim_host {

struct SimPed {
    Ped handle;
    bool human;
    bool male;
};

class SimHost {
  public:
    // Forgets the world, the log, the registered script and every fault set below.
    void reset();

    // --- the world ---
    void setPlayer(Ped player) { player_ = player; }
    Ped player() const { return player_; }
    // Lists a ped; the same handle may be listed more than once (the first listing's category
    // answers for it).
    void addPed(const SimPed& ped);
    const std::vector<SimPed>& peds() const { return peds_; }
    // The last scale given to a ped, if any.
    std::optional<float> scaleOf(Ped ped) const;

    // --- faults a host may show ---
    // The count worldGetAllPeds returns instead of the number of handles it wrote.
    void reportCount(std::optional<int> count) { reportedCount_ = count; }
    // Upper 32 bits of every result slot.
    void setResultHighBits(std::uint32_t bits) { resultHighBits_ = bits; }
    // nativeCall hands back no result slot.
    void returnNoResultSlot(bool none) { noResultSlot_ = none; }

    // --- what happened ---
    const std::vector<HostCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The completed native calls in the log, in order.
    std::vector<NativeCall> nativeCalls() const { return nativeCallsIn(calls_); }
    // Hashes called that the simulated game does not know.
    const std::vector<NativeHash>& unknownHashes() const { return unknownHashes_; }
    // Milliseconds of virtual time that the script's waits have covered.
    std::uint64_t virtualTimeMs() const { return virtualTimeMs_; }

    // --- the script ---
    bool hasScript() const { return script_ != nullptr; }
    HINSTANCE__* scriptModule() const { return module_; }
    // Starts the registered script, or resumes it after its last wait, and returns when it
    // waits again. Returns false when no script is registered.
    bool runScriptUntilWait();
    // Drops the script's context so that the next run starts the script afresh.
    void restartScript() { fiber_.reset(); }

    // --- the host's operations ---
    void scriptRegister(HINSTANCE__* module, void (*script)());
    void scriptUnregister(HINSTANCE__* module);
    void scriptWait(HostWaitTime milliseconds);
    void nativeInit(HostSlot hash);
    void nativePush64(HostSlot value);
    HostSlot* nativeCall();
    int worldGetAllPeds(int* peds, int capacity);

  private:
    const SimPed* findPed(Ped handle) const;
    std::uint32_t answer(NativeHash hash, const std::vector<std::uint64_t>& args);

    Ped player_ = 0;
    std::vector<SimPed> peds_;
    std::unordered_map<Ped, std::size_t> firstListing_;
    std::unordered_map<Ped, float> scales_;

    std::optional<int> reportedCount_;
    std::uint32_t resultHighBits_ = 0;
    bool noResultSlot_ = false;

    std::vector<HostCall> calls_;
    std::vector<NativeHash> unknownHashes_;
    std::uint64_t virtualTimeMs_ = 0;

    NativeHash pendingHash_ = 0;
    std::vector<std::uint64_t> pendingArgs_;
    HostSlot resultSlot_ = 0;

    HINSTANCE__* module_ = nullptr;
    void (*script_)() = nullptr;
    std::unique_ptr<ScriptFiber> fiber_;
};

// The host that the plug-in's calls reach.
SimHost& host();

}  // namespace sim_host
