// The library entry: registration on process attach, unregistration on process detach, nothing
// for any other reason, and TRUE always.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dll_main.h"
#include "tests/support/case_name.h"
#include "tests/support/host_fixture.h"

namespace {

using sim_host::HostCall;
using sim_host::Op;
using ::testing::ElementsAreArray;

HINSTANCE fakeModule() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7FF612340000}); }
std::uint64_t moduleValue() { return reinterpret_cast<std::uintptr_t>(fakeModule()); }

struct EntryCase {
    const char* name;
    DWORD reason;
    LPVOID reserved;
    std::vector<HostCall> expected;
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class DllEntry : public test_support::HostTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(DllEntry, ActsOnProcessAttachAndDetachOnly) {
    EXPECT_EQ(DllMain(fakeModule(), GetParam().reason, GetParam().reserved), TRUE);
    EXPECT_THAT(world().calls(), ElementsAreArray(GetParam().expected));
    EXPECT_EQ(settings.enabled, false) << "the entry never touches the settings";
}

int processEnding = 0;

INSTANTIATE_TEST_SUITE_P(
    Reasons, DllEntry,
    ::testing::Values(EntryCase{"ProcessAttach",
                                DLL_PROCESS_ATTACH,
                                nullptr,
                                {{Op::ScriptRegister, moduleValue()}}},
                      EntryCase{"LibraryUnloaded",
                                DLL_PROCESS_DETACH,
                                nullptr,
                                {{Op::ScriptUnregister, moduleValue()}}},
                      EntryCase{"ProcessEnding",
                                DLL_PROCESS_DETACH,
                                &processEnding,
                                {{Op::ScriptUnregister, moduleValue()}}},
                      EntryCase{"ThreadAttach", DLL_THREAD_ATTACH, nullptr, {}},
                      EntryCase{"ThreadDetach", DLL_THREAD_DETACH, nullptr, {}},
                      EntryCase{"UnknownReason", 4, nullptr, {}},
                      EntryCase{"LargestReason", 0xFFFFFFFFu, nullptr, {}}),
    test_support::CaseName{});

class DllLifecycle : public test_support::HostTest {};

TEST_F(DllLifecycle, AttachRegistersScriptMainWithoutRunningIt) {
    DllMain(fakeModule(), DLL_PROCESS_ATTACH, nullptr);
    EXPECT_TRUE(world().hasScript());
    EXPECT_EQ(world().scriptModule(), fakeModule());
    // The registered entry is scriptMain itself: running it makes the first cycle, which
    // ends in the plug-in's own two-second wait (the one place that spells it: players rely on
    // an edit taking effect within two to four seconds).
    world().clearCalls();
    ASSERT_TRUE(world().runScriptUntilWait());
    EXPECT_THAT(world().calls(), ElementsAreArray({HostCall{Op::ScriptWait, 2000}}));

    DllMain(fakeModule(), DLL_PROCESS_DETACH, nullptr);
    EXPECT_FALSE(world().hasScript()) << "unregistered with the handle it registered";
}

}  // namespace
