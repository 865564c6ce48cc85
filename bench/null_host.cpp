/*
 * Answers the script host's calls from a fixed list of ped handles and simple arithmetic, counting
 * each native call. A call runs in order: nativeInit stores the hash and restarts the push count,
 * nativePush64 stores the argument, nativeCall picks the answer. The state between these steps is
 * plain file-level variables, so calls must not overlap or come from several threads.
 */
#include "bench/null_host.h"

#include <array>
#include <cstring>

#include "host/natives.h"
#include "host/script_host.h"

namespace {

std::array<int, null_host::kPeds> makeWorld() {
    std::array<int, null_host::kPeds> peds{};
    for (int i = 0; i < null_host::kPeds; ++i) peds[i] = 100 + i;  // the player is not listed
    return peds;
}

const std::array<int, null_host::kPeds> world = makeWorld();
HostSlot pendingHash = 0;
HostSlot firstArgument = 0;
int pushes = 0;
HostSlot result = 0;
std::uint64_t calls = 0;

}  // namespace

namespace null_host {
std::uint64_t nativeCalls() { return calls; }
void resetCounts() { calls = 0; }
}  // namespace null_host

void scriptRegister(HINSTANCE__*, void (*)()) {}
void scriptUnregister(HINSTANCE__*) {}
void scriptWait(HostWaitTime) {}

void nativeInit(HostSlot hash) {
    pendingHash = hash;
    pushes = 0;
}

void nativePush64(HostSlot value) {
    // Later arguments, such as a scale, are dropped: the answers need no more than the ped.
    if (pushes++ == 0) firstArgument = value;
}

HostSlot* nativeCall() {
    ++calls;
    const auto ped = static_cast<std::uint32_t>(firstArgument);
    switch (pendingHash) {
        case natives::getPlayerPed:
            result = null_host::kPlayer;
            break;
        case natives::isPedHuman:
            // Handle 103 leaves 3, a human; 104 leaves 4, an animal.
            result = ped % 5 < 4;
            break;
        case natives::isPedMale:
            result = ped % 5 < 2;
            break;
        default:
            result = 0;
            break;
    }
    // Points at one shared slot that the next call overwrites, so read it before then.
    return &result;
}

int worldGetAllPeds(int* peds, int capacity) {
    const int count = capacity < null_host::kPeds ? capacity : null_host::kPeds;
    std::memcpy(peds, world.data(), sizeof(int) * static_cast<unsigned>(count));
    return count;
}
