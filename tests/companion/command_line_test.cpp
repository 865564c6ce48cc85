// Arguments written for a Windows command line read back as written, by the rules of
// CommandLineToArgvW (the Windows build checks the same table with the system's own reading);
// the settings window's elevated command line and what it says of the elevated copy's status.
#include "companion/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companion/install/plugin_install.h"
#include "companion/words/messages.h"
#include "tests/support/command_line_cases.h"

namespace {

using companion::quotedArgument;
using companion::splitArguments;

TEST(QuotedArgument, IsWrittenByTheRules) {
    for (const test_support::QuotingCase& c : test_support::kQuotingCases) {
        EXPECT_EQ(quotedArgument(c.argument), c.quoted) << c.argument;
    }
}

TEST(QuotedArgument, ReadsBackAsWritten) {
    for (const test_support::QuotingCase& c : test_support::kQuotingCases) {
        const std::string line = "--install " + quotedArgument(c.argument) + " last";
        EXPECT_EQ(splitArguments(line), (std::vector<std::string>{"--install", c.argument, "last"}))
            << line;
    }
}

// The reading itself, on lines no quoting of ours writes.
TEST(SplitArguments, ReadsTheWaysOthersWrite) {
    const struct {
        const char* line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {"  a\tb  ", {"a", "b"}},
        {R"(a\\b "c d")", {R"(a\\b)", "c d"}},
        {R"("a\\" b)", {R"(a\)", "b"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"("a""b" c)", {R"(a"b)", "c"}},
        {R"(x"y z"w)", {"xy zw"}},
        {R"("")", {""}},
        {R"("open)", {"open"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitArguments(c.line), c.arguments) << c.line;
}

TEST(ElevatedArguments, NameTheChangeAndOneQuotedFolder) {
    EXPECT_EQ(companion::elevatedArguments(true, false, R"(D:\)"), R"(--install "D:\\")");
    EXPECT_EQ(companion::elevatedArguments(false, false, R"(C:\Program Files\RDR2)"),
              R"(--remove "C:\Program Files\RDR2")");
    EXPECT_EQ(companion::elevatedArguments(false, true, R"(E:\Игры\RDR2\)"),
              R"(--remove-with-settings "E:\Игры\RDR2\\")");
    EXPECT_EQ(splitArguments(companion::elevatedArguments(true, true, R"(D:\)")),
              (std::vector<std::string>{"--install", R"(D:\)"}));
}

// A status the elevated copy never gives for a reason (a crash, a refused command line) says
// only that the change failed; each reason's own status says that reason.
TEST(ElevatedSentence, NamesTheReasonOfItsStatus) {
    companion::useLanguage(companion::Language::en);
    const std::string folder = R"(D:\Games\RDR2)";
    EXPECT_EQ(companion::elevatedSentence(0, false, folder),
              "Dwindler.asi is removed from " + folder + ", with administrator rights.");
    for (int status : {1, 2, 6, companion::kElevatedUsageStatus, -1073741819}) {
        EXPECT_EQ(companion::elevatedSentence(status, true, folder),
                  "Nothing was changed: the change with administrator rights failed.")
            << status;
    }
    companion::PluginChange running;
    running.refusal = companion::ChangeRefusal::GameRunning;
    EXPECT_EQ(companion::elevatedSentence(companion::elevatedStatus(running), true, folder),
              "RDR2.exe is running with Dwindler.asi loaded from " + folder +
                  ": close the game first, then try again. Nothing was copied.");
    companion::PluginChange protectedFolder;
    protectedFolder.refusal = companion::ChangeRefusal::Administrator;
    EXPECT_EQ(
        companion::elevatedSentence(companion::elevatedStatus(protectedFolder), false, folder),
        companion::refusalSentence(companion::ChangeRefusal::Administrator, false, folder));
    EXPECT_NE(companion::elevatedStatus(protectedFolder), companion::elevatedStatus(running));
    EXPECT_EQ(companion::refusalOfStatus(0), companion::ChangeRefusal::None);
}

}  // namespace
