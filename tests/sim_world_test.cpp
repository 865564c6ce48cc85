// The simulator: its generated world and its account of each cycle of the real script.
#include "tools/sim/sim_world.h"

#include <gtest/gtest.h>

#include <map>

#include "dll_main.h"
#include "ped_scaling.h"
#include "script_cycle.h"
#include "tests/support/host_fixture.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace test_support;

// Runs the script through its DllMain against the fixture's simulated world and checks the summary
// made of each cycle. Tests that run it write the settings file and populate the world first, then
// call runCycles, which attaches once and keeps only the last cycle's summary. Expected counts
// come from categoryCounts, which reads the peds directly and so does not depend on the summary it
// is compared with.
class Simulator : public HostTest {
  protected:
    // Registers the script and runs `count` cycles; returns the last one's summary.
    simulator::CycleSummary runCycles(int count) {
        DllMain(reinterpret_cast<HINSTANCE>(&module_), DLL_PROCESS_ATTACH, nullptr);
        simulator::CycleSummary summary;
        for (int cycle = 1; cycle <= count; ++cycle) {
            // The clock is read before the run because the script's wait moves it on.
            const auto start = world().virtualTimeMs();
            // Calls recorded earlier are dropped, so that the summary counts this cycle alone.
            world().clearCalls();
            world().runScriptUntilWait();
            summary = simulator::summarize(world(), cycle, start);
        }
        return summary;
    }

    // Counts among the first `listed` peds only. The player is left out of the counts but still
    // uses up a place. A category with no ped has no entry, so at() throws for it.
    std::map<std::string, int> categoryCounts(std::size_t listed) {
        std::map<std::string, int> counts;
        for (std::size_t i = 0; i < listed && i < world().peds().size(); ++i) {
            const sim_host::SimPed& ped = world().peds()[i];
            if (ped.handle == simulator::kPlayerHandle) continue;
            counts[!ped.human ? "animals" : ped.male ? "male" : "female"]++;
        }
        return counts;
    }

    TempFolder folder_;
    int module_ = 0;
};

TEST_F(Simulator, WorldIsMixedAndRepeatable) {
    simulator::populate(world(), {300, 7});
    // A copy, not a reference: it has to outlive the reset below.
    const auto first = world().peds();
    ASSERT_EQ(first.size(), 301u);
    const auto counts = categoryCounts(first.size());
    EXPECT_GT(counts.at("male"), 60);
    EXPECT_GT(counts.at("female"), 60);
    EXPECT_GT(counts.at("animals"), 20);

    world().reset();
    simulator::populate(world(), {300, 7});
    ASSERT_EQ(world().peds().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(world().peds()[i].handle, first[i].handle);
    }
}

TEST_F(Simulator, EachCategoryReceivesItsSetting) {
    folder_.write(kIniName, iniWith("", {{"PedScaleAnimals", "1.5"}}));
    simulator::populate(world(), {200, 3});
    const auto counts = categoryCounts(world().peds().size());

    const auto first = simulator::summarize(world(), 0, 0);  // nothing run yet
    EXPECT_FALSE(first.passRan);
    const auto summary = runCycles(2);
    EXPECT_TRUE(summary.passRan);
    EXPECT_EQ(summary.male.count, counts.at("male"));
    EXPECT_EQ(summary.female.count, counts.at("female"));
    EXPECT_EQ(summary.animals.count, counts.at("animals"));
    EXPECT_EQ(summary.male.scale, 0.8f);
    EXPECT_EQ(summary.female.scale, 0.7f);
    EXPECT_EQ(summary.animals.scale, 1.5f);
    EXPECT_EQ(summary.player, 1.2f);
    EXPECT_FALSE(summary.male.mixed || summary.female.mixed || summary.animals.mixed);
    EXPECT_EQ(summary.startMs, kCycleWaitMilliseconds);
    // Two calls are made whatever the number of peds, three for each human and two for each
    // animal. With 100 men, 80 women and 20 animals that is 1 + 540 + 40 + 1 = 582.
    EXPECT_EQ(summary.nativeCalls,
              1u + 3u * (counts.at("male") + counts.at("female")) + 2u * counts.at("animals") + 1u);
}

TEST_F(Simulator, MoreThanTheListHoldsOnlyTheListedAreScaled) {
    folder_.write(kIniName, iniWith(""));
    simulator::populate(world(), {1500, 5});
    const auto summary = runCycles(2);
    // The expected counts take the peds in world order up to the list's capacity, so the script's
    // list must be filled in that order too.
    const auto listed = categoryCounts(static_cast<std::size_t>(kPedListCapacity));
    EXPECT_EQ(summary.male.count, listed.at("male"));
    EXPECT_EQ(summary.female.count, listed.at("female"));
    EXPECT_EQ(summary.animals.count, listed.at("animals"));
    EXPECT_EQ(summary.player, 1.2f);
}

TEST_F(Simulator, DisabledCycleShowsNoPass) {
    folder_.write(kIniName, iniWith("Enabled=false"));
    simulator::populate(world(), {50, 1});
    const auto summary = runCycles(3);
    EXPECT_FALSE(summary.passRan);
    EXPECT_EQ(summary.nativeCalls, 0u);
    // The third cycle starts after two waits of 2.0 s, hence 4.0s.
    EXPECT_EQ(simulator::formatRow(summary).substr(0, 20), "    3     4.0s  off ");
}

TEST(SimulatorRows, ShowCountsAndScales) {
    simulator::CycleSummary summary;
    summary.cycle = 2;
    summary.startMs = kCycleWaitMilliseconds;
    summary.passRan = true;
    summary.male = {10, 0.8f, false};
    // Marked as mixed, so the row shows that word in place of 0.7. The animals are left unset and
    // show as a dash.
    summary.female = {12, 0.7f, true};
    summary.player = 1.0f;
    summary.nativeCalls = 70;
    EXPECT_EQ(simulator::formatRow(summary),
              "    2     2.0s   on  10 x 0.8         12 x mixed       -                1       "
              "     70");
}

}  // namespace
