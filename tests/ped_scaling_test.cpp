// The scaling pass: which host calls it makes, in what order, with what bit patterns.
#include "ped_scaling.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_cases.h"

namespace {

using sim_host::HostCall;
using sim_host::NativeCall;
using sim_host::Op;
using sim_host::SimPed;
using namespace test_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The written settings: 0.8 male, 0.7 female, 0.6 animals, 1.2 the player.
constexpr Settings kScales = kAsWritten;
// Outside the handles 1 to 6 and 1001 upwards that the tests give to other peds, so the player is
// in the list only where a test puts it there.
constexpr Ped kPlayer = 100;

// The two flags after the handle are the answers to the human question and the male question, in
// that order.
SimPed male(Ped p) { return {p, true, true}; }
SimPed female(Ped p) { return {p, true, false}; }
SimPed animal(Ped p) { return {p, false, true}; }  // "male" must not matter for animals

// Fixture for the scaling pass: a simulated world with a known player and four different scales,
// so that a scale taken from the wrong category shows up in the recorded calls.
class PedScaling : public HostTest {
  protected:
    // The base set-up goes first, so that the settings and the player are laid over the state it
    // prepares. A test may then change single settings before it runs the pass.
    void SetUp() override {
        HostTest::SetUp();
        settings = kScales;
        world().setPlayer(kPlayer);
    }
    // The order matters: the pass is expected to handle peds in list order, and the expected calls
    // are written that way.
    void list(std::initializer_list<SimPed> peds) {
        for (const SimPed& ped : peds) world().addPed(ped);
    }
};

// Two peds are listed so that an empty list cannot be the reason for the silence. Even the
// question for the player's ped must not be asked.
TEST_F(PedScaling, DisabledMakesNoHostCall) {
    settings.enabled = false;
    list({male(1), female(2)});
    updatePedScales();
    EXPECT_THAT(world().calls(), IsEmpty());
}

// Pins the raw protocol: each native is an init with its hash, one push per argument, then the
// call. The player's ped is fetched before the list, since it must be known to be skipped there.
// Ped 2 is not human, so the male question is left out for it.
TEST_F(PedScaling, CallsInExactOrder) {
    list({male(1), animal(2)});
    updatePedScales();
    // The value recorded with a NativeCall entry is 0, as that step carries neither hash nor
    // argument. The type is spelled out to match the 64-bit values of the other entries.
    const std::uint64_t noResult = 0;
    EXPECT_THAT(
        world().calls(),
        ElementsAre(
            HostCall{Op::NativeInit, natives::getPlayerPed}, HostCall{Op::NativeCall, noResult},
            // The capacity handed to the host: the list of 1024 that a pass processes at most.
            HostCall{Op::WorldGetAllPeds, 1024}, HostCall{Op::NativeInit, natives::isPedHuman},
            HostCall{Op::NativePush64, 1}, HostCall{Op::NativeCall, noResult},
            HostCall{Op::NativeInit, natives::isPedMale}, HostCall{Op::NativePush64, 1},
            HostCall{Op::NativeCall, noResult}, HostCall{Op::NativeInit, natives::setPedScale},
            HostCall{Op::NativePush64, 1}, HostCall{Op::NativePush64, 0x3F4CCCCD},
            HostCall{Op::NativeCall, noResult}, HostCall{Op::NativeInit, natives::isPedHuman},
            HostCall{Op::NativePush64, 2}, HostCall{Op::NativeCall, noResult},
            HostCall{Op::NativeInit, natives::setPedScale}, HostCall{Op::NativePush64, 2},
            HostCall{Op::NativePush64, 0x3F19999A}, HostCall{Op::NativeCall, noResult},
            HostCall{Op::NativeInit, natives::setPedScale}, HostCall{Op::NativePush64, kPlayer},
            HostCall{Op::NativePush64, 0x3F99999A}, HostCall{Op::NativeCall, noResult}));
    EXPECT_THAT(world().unknownHashes(), IsEmpty()) << "only the four natives are called";
}

// The list order differs from male, female, animal, so a scale chosen by position would fail. The
// list request is not a native and therefore does not appear among these calls.
TEST_F(PedScaling, EachCategoryGetsItsScale) {
    list({female(3), male(1), animal(2)});
    updatePedScales();
    EXPECT_THAT(world().nativeCalls(),
                ElementsAre(playerPedCall(), humanCall(3), maleCall(3), scaleCall(3, 0.7f),
                            humanCall(1), maleCall(1), scaleCall(1, 0.8f), humanCall(2),
                            scaleCall(2, 0.6f), scaleCall(kPlayer, 1.2f)));
}

// Lists that differ in where the player stands, and the scale calls they must give.
struct ListCase {
    const char* name;
    // In the order the host lists them; the player may occur at any place, more than once or not
    // at all.
    std::vector<SimPed> peds;
    // Complete and in order, including the player's own call, which ends every row.
    std::vector<NativeCall> expectedScaleCalls;
    std::optional<int> reportedCount = std::nullopt;  // what the host claims, if not the truth
};

// Without this, GoogleTest would print the parameter as raw bytes in its messages.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

// Adds the parameter through WithParamInterface, because PedScaling already brings the test base
// class and TestWithParam would bring a second one.
class PedLists : public PedScaling, public ::testing::WithParamInterface<ListCase> {};

TEST_P(PedLists, PlayerSkippedAndScaledOnceAtTheEnd) {
    for (const SimPed& ped : GetParam().peds) world().addPed(ped);
    // Comes after the peds are added and before the pass; an empty optional leaves the true count
    // in place.
    world().reportCount(GetParam().reportedCount);
    updatePedScales();
    const auto calls = world().nativeCalls();
    EXPECT_THAT(scaleCallsOf(calls), ElementsAreArray(GetParam().expectedScaleCalls));
    // The scale calls alone would not show a needless question about the player, so the
    // classifying calls are checked as well. The handle is the first argument of both, compared in
    // its 64-bit slot form.
    for (const NativeCall& call : calls) {
        if (call.hash == natives::isPedHuman || call.hash == natives::isPedMale) {
            EXPECT_NE(call.args.at(0), slotOf(kPlayer)) << "the player's ped is never classified";
        }
    }
}

// PlayerInMiddleAndLast shows the rule: of its four entries two are the player, so the scales are
// 0.7 for ped 1, 0.6 for ped 2 and a single 1.2 for ped 100 at the end. Other duplicates are not
// merged: ped 5, listed twice, is scaled twice. Handle 0x80000064 differs from the player's 0x64
// only in its top bit and must count as another ped, so handles are compared in full.
INSTANTIATE_TEST_SUITE_P(
    Lists, PedLists,
    ::testing::Values(ListCase{"Empty", {}, {scaleCall(kPlayer, 1.2f)}},
                      ListCase{"OnlyPlayer", {male(kPlayer)}, {scaleCall(kPlayer, 1.2f)}},
                      ListCase{"PlayerAbsent",
                               {male(1), female(2)},
                               {scaleCall(1, 0.8f), scaleCall(2, 0.7f), scaleCall(kPlayer, 1.2f)}},
                      ListCase{"PlayerFirst",
                               {male(kPlayer), animal(1)},
                               {scaleCall(1, 0.6f), scaleCall(kPlayer, 1.2f)}},
                      ListCase{"PlayerInMiddleAndLast",
                               {female(1), male(kPlayer), animal(2), male(kPlayer)},
                               {scaleCall(1, 0.7f), scaleCall(2, 0.6f), scaleCall(kPlayer, 1.2f)}},
                      ListCase{"DuplicateOtherPed",
                               {female(5), animal(6), female(5)},
                               {scaleCall(5, 0.7f), scaleCall(6, 0.6f), scaleCall(5, 0.7f),
                                scaleCall(kPlayer, 1.2f)}},
                      ListCase{"SameLowBitsAsPlayerIsAnotherPed",
                               {male(kPlayer | static_cast<Ped>(0x80000000u))},
                               {scaleCall(kPlayer | static_cast<Ped>(0x80000000u), 0.8f),
                                scaleCall(kPlayer, 1.2f)}},
                      // A faulty host wrote one handle and claims four: the entries it left
                      // are handle 0 (no ped of the world, so an animal), never stack leftovers.
                      ListCase{"HostOverstatesCount",
                               {male(1)},
                               {scaleCall(1, 0.8f), scaleCall(0, 0.6f), scaleCall(0, 0.6f),
                                scaleCall(0, 0.6f), scaleCall(kPlayer, 1.2f)},
                               4}),
    test_support::CaseName{});

// The two listed peds must be ignored when the host reports -3, yet the player is still scaled. A
// negative count that was converted to an unsigned type would turn into a huge one.
TEST_F(PedScaling, NegativeCountIsAnEmptyList) {
    list({male(1), female(2)});
    world().reportCount(-3);
    updatePedScales();
    EXPECT_THAT(world().nativeCalls(), ElementsAre(playerPedCall(), scaleCall(kPlayer, 1.2f)));
}

// Ped handles 1001, 1002, ... so that the n-th listed ped (from 0) is handle 1001 + n.
constexpr Ped kFirstHandle = 1001;
// The capacity as an unsigned size, for comparison with vector sizes and for indexing.
constexpr std::size_t kAllListed = static_cast<std::size_t>(kPedListCapacity);

// The upper boundary: 1024 peds with handles 1001 to 2024 give 1024 scale calls plus the player's.
TEST_F(PedScaling, FullListIsProcessedWhole) {
    for (Ped p = 0; p < kPedListCapacity; ++p) world().addPed(animal(kFirstHandle + p));
    updatePedScales();
    const auto scales = scaleCallsOf(world().nativeCalls());
    // Must stop the test on failure, as the indexing below relies on this size.
    ASSERT_EQ(scales.size(), kAllListed + 1);
    EXPECT_EQ(scales[0], scaleCall(kFirstHandle, 0.6f));
    EXPECT_EQ(scales[kAllListed - 1], scaleCall(kFirstHandle + kPedListCapacity - 1, 0.6f));
    EXPECT_EQ(scales.back(), scaleCall(kPlayer, 1.2f));
}

// The world holds 2048 peds and the host claims 5120, but the pass may read no further than its
// 1024 entries. The last ped scaled is therefore 2024, followed by the player.
TEST_F(PedScaling, CountAboveCapacityProcessesOnlyTheListItHolds) {
    for (Ped p = 0; p < 2 * kPedListCapacity; ++p) world().addPed(animal(kFirstHandle + p));
    world().reportCount(5 * kPedListCapacity);
    updatePedScales();
    const auto scales = scaleCallsOf(world().nativeCalls());
    ASSERT_EQ(scales.size(), kAllListed + 1);
    EXPECT_EQ(scales[kAllListed - 1], scaleCall(kFirstHandle + kPedListCapacity - 1, 0.6f))
        << "the last handle the list holds";
    // Adds one for each list request in the full call record, as the comparison yields 0 or 1.
    int listCalls = 0;
    for (const HostCall& call : world().calls()) listCalls += call.op == Op::WorldGetAllPeds;
    EXPECT_EQ(listCalls, 1) << "the pass asks for no more than one list";
}

// Handles are signed, but the 64-bit slot must have a zero upper half: -1 travels as
// 0x00000000FFFFFFFF, where plain widening would give sixteen F digits. The player's handle has
// its top bit set too, and must still be recognised in the list and skipped.
TEST_F(PedScaling, HandlesTravelWithoutSignExtension) {
    const Ped minusOne = -1;
    const Ped topBit = static_cast<Ped>(0x80000001u);
    world().setPlayer(topBit);
    list({female(minusOne), male(topBit)});
    updatePedScales();
    EXPECT_THAT(world().nativeCalls(),
                ElementsAre(playerPedCall(), NativeCall{natives::isPedHuman, {0x00000000FFFFFFFFu}},
                            NativeCall{natives::isPedMale, {0x00000000FFFFFFFFu}},
                            NativeCall{natives::setPedScale, {0x00000000FFFFFFFFu, 0x3F333333u}},
                            NativeCall{natives::setPedScale, {0x0000000080000001u, 0x3F99999Au}}));
}

// A scale fills the low half of its slot as a float, not widened to a double. Zero and negative
// scales pass through unclamped.
TEST_F(PedScaling, ScalesTravelAsSinglePrecisionBits) {
    settings = asWritten({{&Settings::pedScaleMale, 0.5f},
                          {&Settings::pedScaleFemale, 0.0f},
                          {&Settings::pedScaleAnimals, -1.0f},
                          {&Settings::playerScale, -0.0f}});
    // Listed so that the scale calls come out as male, female, animal and last the player, which
    // the indices below depend on.
    list({male(1), female(2), animal(3)});
    updatePedScales();
    const auto scales = scaleCallsOf(world().nativeCalls());
    ASSERT_EQ(scales.size(), 4u);
    // Bits are compared because 0.0f == -0.0f holds, so a lost sign would go unseen in a float
    // comparison.
    EXPECT_EQ(scales[0].args.at(1), 0x000000003F000000u);
    EXPECT_EQ(scales[1].args.at(1), 0x0000000000000000u);
    EXPECT_EQ(scales[2].args.at(1), 0x00000000BF800000u);
    EXPECT_EQ(scales[3].args.at(1), 0x0000000080000000u);
}

// With the upper half filled, a "no" reads as 0xFFFFFFFF00000000, which is not zero as a 64-bit
// value. Ped 1 must still count as an animal, ped 2 as not male, and the player's handle must stay
// 100.
TEST_F(PedScaling, OnlyLowHalfOfResultCounts) {
    world().setResultHighBits(0xFFFFFFFFu);
    list({animal(1), female(2)});
    updatePedScales();
    EXPECT_THAT(world().nativeCalls(),
                ElementsAre(playerPedCall(), humanCall(1), scaleCall(1, 0.6f), humanCall(2),
                            maleCall(2), scaleCall(2, 0.7f), scaleCall(kPlayer, 1.2f)));
}

// The list does not come from a native, so peds 5 and 6 are still seen. Both are human, but get
// the animal scale.
TEST_F(PedScaling, MissingResultSlotReadsAsZero) {
    world().returnNoResultSlot(true);
    list({male(5), female(6)});
    updatePedScales();
    // Every answer reads as zero: the player's ped is handle 0 and no ped is human.
    EXPECT_THAT(world().nativeCalls(),
                ElementsAre(playerPedCall(), humanCall(5), scaleCall(5, 0.6f), humanCall(6),
                            scaleCall(6, 0.6f), scaleCall(0, 1.2f)));
}

// Clears only the record of calls; the world stays as it was. The second pass must ask everything
// again, including who the player is, and keep nothing from the first.
TEST_F(PedScaling, PassesAreIndependent) {
    list({male(1)});
    updatePedScales();
    world().clearCalls();
    updatePedScales();
    EXPECT_THAT(world().nativeCalls(), ElementsAre(playerPedCall(), humanCall(1), maleCall(1),
                                                   scaleCall(1, 0.8f), scaleCall(kPlayer, 1.2f)));
}

}  // namespace
