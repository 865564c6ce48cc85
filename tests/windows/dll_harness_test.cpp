// The shipped Dwindler.dll, loaded with LoadLibrary into a process that already holds the
// stand-in ScriptHookRDR2.dll, as the game's process holds the real one. The host runs the
// plug-in's script on a fiber; settings are read through the system's own profile lookup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/natives.h"
#include "sim_host/host_log.h"
#include "sim_host/sim_control.h"
#include "tests/support/case_name.h"
#include "tests/support/native_calls.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using sim::HostCall;
using sim::NativeCall;
using sim::Op;
using namespace test_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr Ped kPlayer = 100;
constexpr Ped kMan = 1;
constexpr Ped kWoman = 2;
constexpr Ped kDog = 3;

std::vector<HostCall> hostCalls() {
    std::vector<HostCall> calls(simCallCount());
    for (std::uint32_t i = 0; i < calls.size(); ++i) {
        int op = 0;
        simCallAt(i, &op, &calls[i].value);
        calls[i].op = static_cast<Op>(op);
    }
    return calls;
}

std::uint64_t addressOf(HMODULE module) { return reinterpret_cast<std::uintptr_t>(module); }

class PluginDll : public ::testing::Test {
  protected:
    void SetUp() override {
        simReset();
        simSetPlayer(kPlayer);
        simAddPed(kMan, 1, 1);
        simAddPed(kWoman, 1, 0);
        simAddPed(kDog, 0, 0);
    }
    void TearDown() override {
        if (plugin_) FreeLibrary(plugin_);
        simReset();
    }

    HMODULE load() {
        plugin_ = LoadLibraryA("Dwindler.dll");
        EXPECT_NE(plugin_, nullptr) << "LoadLibrary failed: " << GetLastError();
        return plugin_;
    }
    void unload() {
        EXPECT_TRUE(FreeLibrary(plugin_));
        plugin_ = nullptr;
    }

    // Runs the script to its next wait; returns the native calls of that cycle.
    std::vector<NativeCall> cycle() {
        simClearCalls();
        EXPECT_EQ(simRunScriptUntilWait(), 1);
        const auto calls = hostCalls();
        EXPECT_FALSE(calls.empty());
        if (!calls.empty()) {
            EXPECT_EQ(calls.back(), (HostCall{Op::ScriptWait, 2000}));
        }
        return sim::nativeCallsIn(calls);
    }

    // The pass the fixed world gets from `s`.
    static std::vector<NativeCall> passFor(const Settings& s) {
        if (!s.enabled) return {};
        return {playerPedCall(),
                humanCall(kMan),
                maleCall(kMan),
                scaleCall(kMan, s.pedScaleMale),
                humanCall(kWoman),
                maleCall(kWoman),
                scaleCall(kWoman, s.pedScaleFemale),
                humanCall(kDog),
                scaleCall(kDog, s.pedScaleAnimals),
                scaleCall(kPlayer, s.playerScale)};
    }

    TempFolder folder_;
    HMODULE plugin_ = nullptr;
};

TEST_F(PluginDll, LoadRegistersOnceAndDoesNothingElse) {
    const HMODULE module = load();
    EXPECT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptRegister, addressOf(module)}));
    EXPECT_EQ(simHasScript(), 1);
    EXPECT_EQ(simScriptModule(), static_cast<void*>(module));
}

TEST_F(PluginDll, UnloadUnregistersOnceWithTheSameHandle) {
    const HMODULE module = load();
    cycle();
    simClearCalls();
    unload();
    EXPECT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptUnregister, addressOf(module)}));
    EXPECT_EQ(simHasScript(), 0);
}

TEST_F(PluginDll, ExportsNothing) {
    const HMODULE module = load();
    for (const char* name : {"DllMain", "scriptMain", "updatePedScales", "loadSettings"}) {
        EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    }
}

TEST_F(PluginDll, ManyLoadUnloadRounds) {
    folder_.write(kIniName, iniWith(""));
    for (int round = 0; round < 40; ++round) {
        simClearCalls();
        const HMODULE module = load();
        ASSERT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptRegister, addressOf(module)}));
        // Every fresh load starts from zeroed settings: the first pass does nothing.
        ASSERT_THAT(cycle(), IsEmpty()) << "round " << round;
        ASSERT_EQ(cycle(), passFor(kAsWritten)) << "round " << round;
        simClearCalls();
        unload();
        ASSERT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptUnregister, addressOf(module)}));
    }
}

TEST_F(PluginDll, CycleAppliesEditsOneCycleLate) {
    folder_.write(kIniName, iniWith("", "0.8"));
    load();
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(cycle(), passFor(kAsWritten));
    folder_.write(kIniName, iniWith("", "0.3"));
    EXPECT_EQ(cycle(), passFor(kAsWritten));
    EXPECT_EQ(cycle(), passFor(Settings{true, 0.3f, 0.7f, 0.6f, 1.2f}));
}

class PluginSettings : public PluginDll, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PluginSettings, PassFollowsTheFile) {
    if (GetParam().file) folder_.write(kIniName, *GetParam().file);
    load();
    cycle();
    EXPECT_EQ(cycle(), passFor(GetParam().expected)) << "want " << describe(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, PluginSettings, ::testing::ValuesIn(settingsFileCases()),
                         CaseName{});

TEST_F(PluginDll, PassSlotsAndCallOrderAreExact) {
    simReset();
    const Ped topBit = static_cast<Ped>(0x80000001u);
    simSetPlayer(topBit);
    simAddPed(-1, 1, 0);
    simAddPed(topBit, 1, 1);
    simAddPed(5, 0, 0);
    simSetResultHighBits(0xFFFFFFFFu);  // garbage the plug-in must ignore
    folder_.write(kIniName, iniWith("", "0.8", "0.5", "-0"));
    load();
    cycle();
    simClearCalls();
    simRunScriptUntilWait();
    const std::uint64_t none = 0;
    EXPECT_THAT(
        hostCalls(),
        ElementsAre(
            HostCall{Op::NativeInit, natives::getPlayerPed}, HostCall{Op::NativeCall, none},
            HostCall{Op::WorldGetAllPeds, 1024}, HostCall{Op::NativeInit, natives::isPedHuman},
            HostCall{Op::NativePush64, 0xFFFFFFFFu}, HostCall{Op::NativeCall, none},
            HostCall{Op::NativeInit, natives::isPedMale}, HostCall{Op::NativePush64, 0xFFFFFFFFu},
            HostCall{Op::NativeCall, none}, HostCall{Op::NativeInit, natives::setPedScale},
            HostCall{Op::NativePush64, 0xFFFFFFFFu}, HostCall{Op::NativePush64, 0x3F000000u},
            HostCall{Op::NativeCall, none}, HostCall{Op::NativeInit, natives::isPedHuman},
            HostCall{Op::NativePush64, 5}, HostCall{Op::NativeCall, none},
            HostCall{Op::NativeInit, natives::setPedScale}, HostCall{Op::NativePush64, 5},
            HostCall{Op::NativePush64, 0x80000000u}, HostCall{Op::NativeCall, none},
            HostCall{Op::NativeInit, natives::setPedScale}, HostCall{Op::NativePush64, 0x80000001u},
            HostCall{Op::NativePush64, 0x3F99999Au}, HostCall{Op::NativeCall, none},
            HostCall{Op::ScriptWait, 2000}));
    EXPECT_EQ(simUnknownHashCount(), 0u);
}

TEST_F(PluginDll, HostFaultsDoNotCrashThePlugin) {
    folder_.write(kIniName, iniWith(""));
    simReset();
    simSetPlayer(kPlayer);
    for (int p = 0; p < 1500; ++p) simAddPed(1000 + p, 0, 0);
    simReportCount(1, 100000);
    load();
    cycle();
    const auto calls = cycle();
    EXPECT_EQ(calls.size(), 1 + 2 * 1024u + 1) << "only the 1024 listed peds are processed";

    simReturnNoResultSlot(1);
    EXPECT_EQ(cycle().back(), scaleCall(0, 1.2f)) << "no result slot reads as zero";
}

}  // namespace
