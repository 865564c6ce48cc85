// The script cycle, run by the simulated host one wait at a time: pass, then load, then wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_fixture.h"
#include "tests/support/plugin_driver.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using sim_host::NativeCall;
using namespace test_support;
using ::testing::IsEmpty;

constexpr Ped kPlayer = 7;
constexpr Ped kMan = 1;

// The settings file of these tests: the given male scale and Enabled text, other scales fixed.
std::string iniWithMale(const std::string& male, const std::string& enabled = "TRUE") {
    return iniWith("Enabled=" + enabled, {{"PedScaleMale", male}});
}

// Each test starts with the player, one man and the plug-in loaded, but with no settings file. A
// test that wants one writes it to folder_ before the cycle whose load is to read it.
class ScriptCycle : public HostTest {
  protected:
    void SetUp() override {
        HostTest::SetUp();
        world().setPlayer(kPlayer);
        world().addPed({kMan, true, true});
        loadPlugin();
    }

    // The host calls one pass over this world should make. The default 1.2 is the player's scale
    // in the file iniWithMale writes; tests of the fallback give 1.0 instead.
    static std::vector<NativeCall> passWithMale(float male, float player = 1.2f) {
        return passOver(
            kPlayer, {{kMan, true, true}},
            asWritten({{&Settings::pedScaleMale, male}, {&Settings::playerScale, player}}));
    }

    TempFolder folder_;
};

TEST_F(ScriptCycle, FirstPassMakesNoHostCallWhateverTheFileSays) {
    folder_.write(kIniName, iniWithMale("0.8"));
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(world().calls().size(), 1u) << "only the wait";
}

TEST_F(ScriptCycle, EachPassUsesWhatTheCycleBeforeRead) {
    folder_.write(kIniName, iniWithMale("0.8"));
    cycle();
    EXPECT_EQ(cycle(), passWithMale(0.8f));
    folder_.write(kIniName, iniWithMale("0.3"));  // edited while the script waits
    EXPECT_EQ(cycle(), passWithMale(0.8f)) << "read now, applied next cycle";
    EXPECT_EQ(cycle(), passWithMale(0.3f));
    // Each of the four cycles waits once, so simulated time stands at four waits.
    EXPECT_EQ(world().virtualTimeMs(), 4 * kCycleWaitMilliseconds);
}

TEST_F(ScriptCycle, NoFileActsOnFallbackFromTheSecondCycle) {
    EXPECT_THAT(cycle(), IsEmpty());
    // The first cycle's load found no file and stored the fallback, which is enabled, with 0.5 for
    // the man and 1.0 for the player.
    EXPECT_EQ(cycle(), passWithMale(0.5f, 1.0f));
}

TEST_F(ScriptCycle, DisabledPassesDoNothingButFileIsStillReRead) {
    folder_.write(kIniName, iniWithMale("0.8"));
    cycle();
    EXPECT_EQ(cycle(), passWithMale(0.8f));
    folder_.write(kIniName, iniWithMale("0.4", "false"));
    cycle();  // still enabled: this cycle's pass used the earlier values
    // The first of these two idle cycles uses the disabled record loaded the cycle before, the
    // second the same file read once more.
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(world().scaleOf(kMan), 0.8f) << "nothing is set back while disabled";
    folder_.write(kIniName, iniWithMale("0.4"));
    EXPECT_THAT(cycle(), IsEmpty()) << "this cycle reads the switch back on";
    EXPECT_EQ(cycle(), passWithMale(0.4f));
}

TEST_F(ScriptCycle, RestartedScriptKeepsTheLastSettings) {
    folder_.write(kIniName, iniWithMale("0.8"));
    cycle();
    cycle();
    // With the file gone, 0.8 can come only from the record kept across the restart. The new run's
    // first load then stores the fallback for the cycle after.
    folder_.remove(kIniName);
    world().restartScript();
    EXPECT_EQ(cycle(), passWithMale(0.8f)) << "the first pass of the new run uses the last load";
    EXPECT_EQ(cycle(), passWithMale(0.5f, 1.0f)) << "and the loads go on";
}

}  // namespace
