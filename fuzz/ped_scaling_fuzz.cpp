// The scaling pass against a host whose every answer comes from the fuzz input: the settings,
// the count worldGetAllPeds returns (any value, more than it wrote included), the handles (any
// bits), and each result slot
// (any bits, or none at all). Properties: the pass never reads past its list (AddressSanitizer
// watches the list's bounds), never crashes, and makes exactly the calls prescribed for what it
// was told, in order.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/natives.h"
#include "host/script_host.h"
#include "ped_scaling.h"
#include "settings.h"

namespace {

using fuzz_support::require;

enum class Op { Init, Push, Call, List };
struct Logged {
    Op op;
    std::uint64_t value;  // hash, pushed slot, low 32 bits of the answer (0 when none), capacity
};

FuzzedDataProvider* input = nullptr;
std::vector<Logged> logged;
std::vector<Ped> listed;  // the handles the host wrote
int reportedCount = 0;
HostSlot resultSlot = 0;

// Walks the log against the calls the pass must make.
class Expect {
  public:
    void call(NativeHash hash, std::vector<std::uint64_t> pushes) {
        next(Op::Init, hash);
        for (std::uint64_t slot : pushes) next(Op::Push, slot);
        answer_ = take(Op::Call).value;
    }
    std::uint32_t answer() const { return static_cast<std::uint32_t>(answer_); }
    void list() { next(Op::List, kPedListCapacity); }
    void end() const { require(at_ == logged.size(), "no host call after the player's scale"); }

  private:
    const Logged& take(Op op) {
        require(at_ < logged.size(), "a prescribed host call is missing");
        require(logged[at_].op == op, "host calls in the prescribed order");
        return logged[at_++];
    }
    void next(Op op, std::uint64_t value) {
        require(take(op).value == value, "prescribed hash, slot or capacity");
    }
    std::size_t at_ = 0;
    std::uint64_t answer_ = 0;
};

std::uint64_t slot(Ped ped) { return static_cast<std::uint32_t>(ped); }
std::uint64_t slot(float scale) { return std::bit_cast<std::uint32_t>(scale); }

void checkPass(const Settings& s) {
    if (!s.enabled) {
        require(logged.empty(), "a disabled pass makes no host call");
        return;
    }
    Expect expect;
    expect.call(natives::getPlayerPed, {});
    const auto player = static_cast<Ped>(expect.answer());
    expect.list();
    const int count = std::clamp(reportedCount, 0, kPedListCapacity);
    for (int i = 0; i < count; ++i) {
        const Ped ped = listed[static_cast<std::size_t>(i)];
        if (ped == player) continue;
        expect.call(natives::isPedHuman, {slot(ped)});
        float scale = s.pedScaleAnimals;
        if (expect.answer() != 0) {
            expect.call(natives::isPedMale, {slot(ped)});
            scale = expect.answer() != 0 ? s.pedScaleMale : s.pedScaleFemale;
        }
        expect.call(natives::setPedScale, {slot(ped), slot(scale)});
    }
    expect.call(natives::setPedScale, {slot(player), slot(s.playerScale)});
    expect.end();
}

}  // namespace

void scriptRegister(HINSTANCE__*, void (*)()) { fuzz_support::fail("the pass registers nothing"); }
void scriptUnregister(HINSTANCE__*) { fuzz_support::fail("the pass unregisters nothing"); }
void scriptWait(HostWaitTime) { fuzz_support::fail("the pass never waits"); }
void nativeInit(HostSlot hash) { logged.push_back({Op::Init, hash}); }
void nativePush64(HostSlot value) { logged.push_back({Op::Push, value}); }

HostSlot* nativeCall() {
    const bool noSlot = input->ConsumeBool();
    resultSlot = input->ConsumeIntegral<std::uint64_t>();
    logged.push_back({Op::Call, noSlot ? 0 : static_cast<std::uint32_t>(resultSlot)});
    return noSlot ? nullptr : &resultSlot;
}

int worldGetAllPeds(int* peds, int capacity) {
    logged.push_back({Op::List, static_cast<std::uint64_t>(capacity)});
    reportedCount = input->ConsumeIntegral<int>();
    // An honest host writes as many handles as it claims, up to the capacity; a faulty one
    // writes fewer, and the pass must then see handle 0 in the entries it left. The rest of the
    // fuzz input supplies the handles (zeros once it runs out).
    const int claimed = std::clamp(reportedCount, 0, capacity);
    const bool honest = input->ConsumeBool();
    const int written = honest ? claimed : input->ConsumeIntegralInRange(0, claimed);
    listed.assign(static_cast<std::size_t>(claimed), 0);
    for (int i = 0; i < written; ++i) {
        listed[static_cast<std::size_t>(i)] = input->ConsumeIntegral<Ped>();
        peds[i] = listed[static_cast<std::size_t>(i)];
    }
    return reportedCount;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    input = &provider;
    logged.clear();
    listed.clear();
    reportedCount = 0;

    settings.enabled = provider.ConsumeBool();
    for (const ScaleKey& scale : kScaleKeys) {
        settings.*scale.field = std::bit_cast<float>(provider.ConsumeIntegral<std::uint32_t>());
    }
    const Settings given = settings;

    updatePedScales();
    checkPass(given);
    return 0;
}
