// The checker's look at the game folder, and its decision to wait before its window closes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tools/check/console_wait.h"
#include "tools/check/install_check.h"

namespace {

using test_support::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One folder to check. The files are created empty, so a case turns on their names alone. The
// length of problemsMention is also the exact number of problems expected: an empty list demands a
// report without any.
struct InstallCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> problemsMention;  // one text per expected problem, in order
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

class InstallCheck : public ::testing::TestWithParam<InstallCase> {};

TEST_P(InstallCheck, NamesEachMissingPieceOnce) {
    TempFolder folder;
    for (const std::string& file : GetParam().files) folder.write(file, "");
    const check::InstallReport report = check::checkInstall(folder.path());
    EXPECT_TRUE(report.checked);
    // Stops the test when the counts differ, since the loop below indexes both lists with the same
    // i and would run past the shorter one.
    ASSERT_EQ(report.problems.size(), GetParam().problemsMention.size());
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        EXPECT_THAT(report.problems[i], HasSubstr(GetParam().problemsMention[i]));
    }
}

// Must stay above kInstallCases: both are built at start-up in the order they are written, and the
// table's rows call without(), which reads this list.
const std::vector<std::string> kComplete = {"RDR2.exe", "ScriptHookRDR2.dll", "dinput8.dll",
                                            "Dwindler.asi", "Dwindler.ini"};

// Compares names exactly, case included; a name that is not in kComplete gives back the full list.
std::vector<std::string> without(const std::string& name) {
    std::vector<std::string> files;
    for (const std::string& file : kComplete) {
        if (file != name) files.push_back(file);
    }
    return files;
}

std::vector<std::string> with(std::vector<std::string> files, const std::string& name) {
    files.push_back(name);
    return files;
}

// Dwindler.ini is never demanded: NamesInOtherCase leaves it out and expects no problem, and
// EmptyFolder expects four problems for the five names in kComplete. The last two rows expect a
// single problem, so the advice on the misnamed plug-in has to replace the plain "not here"
// message, not join it.
const InstallCase kInstallCases[] = {
    {"Complete", kComplete, {}},
    {"NamesInOtherCase", {"rdr2.EXE", "scripthookrdr2.DLL", "DINPUT8.dll", "dwindler.ASI"}, {}},
    {"EmptyFolder",
     {},
     {"RDR2.exe is not here", "ScriptHookRDR2.dll is not here", "dinput8.dll",
      "Dwindler.asi is not here: copy it"}},
    {"NoGame", without("RDR2.exe"), {"run dwindler-check in the game folder"}},
    {"NoScriptHost", without("ScriptHookRDR2.dll"), {"install the script host"}},
    {"NoAsiLoader", without("dinput8.dll"), {"any other .asi loader will do"}},
    {"NoPlugin", without("Dwindler.asi"), {"copy it from the release ZIP"}},
    {"PluginLeftAsDll",
     with(without("Dwindler.asi"), "Dwindler.dll"),
     {"rename it to Dwindler.asi"}},
    {"PluginSavedAsText",
     with(without("Dwindler.asi"), "Dwindler.asi.txt"),
     {"the download was saved as text"}},
};

INSTANTIATE_TEST_SUITE_P(Folders, InstallCheck, ::testing::ValuesIn(kInstallCases),
                         test_support::CaseName{});

// Two pieces are present and two absent, so flags that were all set alike would fail.
TEST(InstallCheckFacts, ReportsWhichPiecesAreThere) {
    TempFolder folder;
    folder.write("RDR2.exe", "");
    folder.write("dinput8.dll", "");
    const check::InstallReport report = check::checkInstall(folder.path());
    EXPECT_TRUE(report.game);
    EXPECT_FALSE(report.scriptHost);
    EXPECT_TRUE(report.asiLoader);
    EXPECT_FALSE(report.plugin);
}

struct WaitCase {
    const char* name;
    // Filled by position in the rows below, so the order of the three flags in ConsoleFacts
    // matters.
    check::ConsoleFacts facts;
    bool json;
    bool waits;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class ConsoleWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ConsoleWait, WaitsOnlyForAWindowThatClosesWithIt) {
    EXPECT_EQ(check::shouldWaitBeforeExit(GetParam().facts, GetParam().json), GetParam().waits);
}

// Only the first row waits. Each of the next four changes one of its inputs, showing that this
// alone is enough to prevent the wait.
INSTANTIATE_TEST_SUITE_P(
    Starts, ConsoleWait,
    ::testing::Values(WaitCase{"DoubleClickedInExplorer", {true, true, true}, false, true},
                      WaitCase{"FromAPrompt", {false, true, true}, false, false},
                      WaitCase{"DoubleClickedWithJson", {true, true, true}, true, false},
                      WaitCase{"OutputRedirected", {true, true, false}, false, false},
                      WaitCase{"InputClosedOrRedirected", {true, false, true}, false, false},
                      WaitCase{"ThroughAPipe", {false, false, false}, false, false}),
    test_support::CaseName{});

TEST(ConsoleWaitPrompt, EndsAtEnterOrAtTheEndOfInput) {
    for (const char* input : {"\n", "some text\nmore", ""}) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::fputs(input, in);
        // Goes back to the start of the text; C also requires a repositioning between writing to a
        // stream and reading from it.
        std::rewind(in);
        check::waitForEnter(in, out);
        std::rewind(out);
        // Longer than the 34-character prompt line, so one fgets takes it whole, newline included.
        char line[64] = {};
        std::fgets(line, sizeof line, out);  // the blank line before the prompt
        std::fgets(line, sizeof line, out);
        EXPECT_STREQ(line, "Press Enter to close this window.\n");
        if (std::string(input) == "some text\nmore") {
            EXPECT_EQ(std::fgetc(in), 'm') << "reads no further than the Enter";
        }
        std::fclose(in);
        std::fclose(out);
    }
}

}  // namespace
