// The shipped Dwindler.dll, loaded with LoadLibrary into a process that already holds the
// stand-in ScriptHookRDR2.dll, as the game's process holds the real one (dll_plugin.cpp). The host
// runs the plug-in's script on a fiber; settings are read through the system's own profile lookup.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/natives.h"
#include "ped_scaling.h"
#include "script_cycle.h"
#include "sim_host/host_log.h"
#include "sim_host/sim_control.h"
#include "tests/support/case_name.h"
#include "tests/support/comma_locale.h"
#include "tests/support/native_calls.h"
#include "tests/support/plugin_driver.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"

namespace {

using sim_host::HostCall;
using sim_host::NativeCall;
using sim_host::Op;
using namespace test_support;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr Ped kPlayer = 100;
constexpr Ped kMan = 1;
constexpr Ped kWoman = 2;
constexpr Ped kDog = 3;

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
        if (plugin_) unloadPlugin();
        simReset();
    }

    HMODULE load() {
        plugin_ = loadPlugin();
        return plugin_;
    }
    void unload() {
        unloadPlugin();
        plugin_ = nullptr;
    }

    // The pass the fixed world gets from `s`.
    static std::vector<NativeCall> passFor(const Settings& s) {
        return passOver(kPlayer, {{kMan, true, true}, {kWoman, true, false}, {kDog, false, false}},
                        s);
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
    clearHostCalls();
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

// What the process holds: its committed private memory and its open handles. Counted by walking
// the address space and the handle values, since Wine's GetProcessMemoryInfo and
// GetProcessHandleCount report zero.
struct ProcessUsage {
    std::size_t privateBytes;
    unsigned handles;
};

ProcessUsage processUsage() {
    ProcessUsage usage{0, 0};
    MEMORY_BASIC_INFORMATION region;
    for (const char* address = nullptr;
         VirtualQuery(address, &region, sizeof region) == sizeof region;
         address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            usage.privateBytes += region.RegionSize;
        }
    }
    // Handle values are multiples of 4; a leaked handle shows as one more valid value.
    for (std::uintptr_t value = 4; value < 0x40000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++usage.handles;
    }
    return usage;
}

// A long soak: 1000 rounds of load, a cycle that does nothing, a full pass with the settings
// file, and unload; once with a valid file, once with one whose every load falls back. Whatever a
// round leaks shows between round 100 (when the process has settled) and round 1000: the private
// bytes may grow by at most 256 KiB, the handles by 16. (A copy of the runtime that has thrown
// once keeps a handle and a TLS slot for good: were the fallback an exception inside the plug-in,
// each round would leave both, and some 1000 rounds would use up the process's TLS slots.)
struct SoakCase {
    const char* name;
    std::string file;
    Settings applied;
};

void PrintTo(const SoakCase& c, std::ostream* out) { *out << c.name; }

class Soak : public PluginDll, public ::testing::WithParamInterface<SoakCase> {};

TEST_P(Soak, ThousandLoadUnloadRoundsLeakNothing) {
    constexpr int kRounds = 1000;
    constexpr int kSettledRound = 100;
    constexpr std::size_t kPrivateBytesMargin = 256 * 1024;
    constexpr unsigned kHandlesMargin = 16;
    folder_.write(kIniName, GetParam().file);
    ProcessUsage settled{};
    for (int round = 1; round <= kRounds; ++round) {
        clearHostCalls();
        const HMODULE module = load();
        ASSERT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptRegister, addressOf(module)}));
        // Every fresh load starts from zeroed settings: the first pass does nothing.
        ASSERT_THAT(cycle(), IsEmpty()) << "round " << round;
        ASSERT_EQ(cycle(), passFor(GetParam().applied)) << "round " << round;
        clearHostCalls();
        unload();
        ASSERT_THAT(hostCalls(), ElementsAre(HostCall{Op::ScriptUnregister, addressOf(module)}));
        if (round == kSettledRound) settled = processUsage();
    }
    const ProcessUsage last = processUsage();
    std::printf("soak: after round %d %zu private bytes, %u handles; after round %d %zu, %u\n",
                kSettledRound, settled.privateBytes, settled.handles, kRounds, last.privateBytes,
                last.handles);
    ASSERT_GT(settled.privateBytes, 0u) << "the measurement itself must see something";
    ASSERT_GT(settled.handles, 0u);
    EXPECT_LE(last.privateBytes, settled.privateBytes + kPrivateBytesMargin);
    EXPECT_LE(last.handles, settled.handles + kHandlesMargin);
}

INSTANTIATE_TEST_SUITE_P(Files, Soak,
                         ::testing::Values(SoakCase{"ValidFile", iniWith(""), kAsWritten},
                                           SoakCase{"EveryLoadFallsBack", "[SETTINGS]\n",
                                                    kFallbackSettings}),
                         CaseName{});

// Another module of the game's process switches msvcrt's locale, which every module shares, to
// one with a decimal comma before the plug-in loads: the scales still read with a period.
TEST_F(PluginDll, CommaLocaleOfTheProcessChangesNoScale) {
    folder_.write(kIniName, iniWith("", {{"PedScaleAnimals", "1.5"}, {"PlayerScale", "1.25"}}));
    const CommaLocale comma;
    ASSERT_TRUE(comma.active()) << "msvcrt knows no comma locale";
    load();
    cycle();
    EXPECT_EQ(
        cycle(),
        passFor(asWritten({{&Settings::pedScaleAnimals, 1.5f}, {&Settings::playerScale, 1.25f}})))
        << "in " << comma.name();
}

TEST_F(PluginDll, CycleAppliesEditsOneCycleLate) {
    folder_.write(kIniName, iniWith(""));
    load();
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(cycle(), passFor(kAsWritten));
    folder_.write(kIniName, iniWith("", {{"PedScaleMale", "0.3"}}));
    EXPECT_EQ(cycle(), passFor(kAsWritten));
    EXPECT_EQ(cycle(), passFor(asWritten({{&Settings::pedScaleMale, 0.3f}})));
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
    folder_.write(kIniName, iniWith("", {{"PedScaleFemale", "0.5"}, {"PedScaleAnimals", "-0"}}));
    load();
    cycle();
    clearHostCalls();
    simRunScriptUntilWait();
    const std::uint64_t none = 0;
    EXPECT_THAT(
        hostCalls(),
        ElementsAre(
            HostCall{Op::NativeInit, natives::getPlayerPed}, HostCall{Op::NativeCall, none},
            HostCall{Op::WorldGetAllPeds, kPedListCapacity},
            HostCall{Op::NativeInit, natives::isPedHuman}, HostCall{Op::NativePush64, 0xFFFFFFFFu},
            HostCall{Op::NativeCall, none}, HostCall{Op::NativeInit, natives::isPedMale},
            HostCall{Op::NativePush64, 0xFFFFFFFFu}, HostCall{Op::NativeCall, none},
            HostCall{Op::NativeInit, natives::setPedScale}, HostCall{Op::NativePush64, 0xFFFFFFFFu},
            HostCall{Op::NativePush64, 0x3F000000u}, HostCall{Op::NativeCall, none},
            HostCall{Op::NativeInit, natives::isPedHuman}, HostCall{Op::NativePush64, 5},
            HostCall{Op::NativeCall, none}, HostCall{Op::NativeInit, natives::setPedScale},
            HostCall{Op::NativePush64, 5}, HostCall{Op::NativePush64, 0x80000000u},
            HostCall{Op::NativeCall, none}, HostCall{Op::NativeInit, natives::setPedScale},
            HostCall{Op::NativePush64, 0x80000001u}, HostCall{Op::NativePush64, 0x3F99999Au},
            HostCall{Op::NativeCall, none}, HostCall{Op::ScriptWait, kCycleWaitMilliseconds}));
    EXPECT_EQ(simUnknownHashCount(), 0u);
}

TEST_F(PluginDll, HostFaultsDoNotCrashThePlugin) {
    folder_.write(kIniName, iniWith(""));
    simReset();
    simSetPlayer(kPlayer);
    for (int p = 0; p < 2 * kPedListCapacity; ++p) simAddPed(1000 + p, 0, 0);
    simReportCount(1, 100 * kPedListCapacity);
    load();
    cycle();
    const auto calls = cycle();
    EXPECT_EQ(calls.size(), 1 + 2u * kPedListCapacity + 1) << "only the listed peds are processed";

    simReturnNoResultSlot(1);
    const auto withoutSlots = cycle();
    ASSERT_FALSE(withoutSlots.empty()) << "an enabled pass makes native calls";
    EXPECT_EQ(withoutSlots.back(), scaleCall(0, 1.2f)) << "no result slot reads as zero";
}

}  // namespace
