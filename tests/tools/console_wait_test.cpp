// When the checker waits before it ends: only in a console window that closes with it.
#include "tools/check/console_wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/case_name.h"

namespace {

struct WaitCase {
    const char* name;
    // Filled by position in the rows below, so their order must follow the members of
    // ConsoleFacts.
    check::ConsoleFacts facts;
    bool json;
    bool waits;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class ConsoleWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ConsoleWait, WaitsOnlyForAWindowThatClosesWithIt) {
    EXPECT_EQ(check::shouldWaitBeforeExit(GetParam().facts, GetParam().json), GetParam().waits);
}

// Only the first row has all three facts true and json false. The next four each flip one of those
// inputs, so every condition is tested alone; ThroughAPipe clears all three facts.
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
    // The empty input has no Enter at all: the call must return at end of file instead of looping.
    for (const char* input : {"\n", "some text\nmore", ""}) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::fputs(input, in);
        std::rewind(in);
        check::waitForEnter(in, out);
        // Back to the start, since a stream just written to must be repositioned before it is
        // read.
        std::rewind(out);
        char line[64] = {};
        std::fgets(line, sizeof line, out);  // the blank line before the prompt
        std::fgets(line, sizeof line, out);
        EXPECT_STREQ(line, "Press Enter to close this window.\n");
        // Compared as a string because == on two char pointers would compare addresses. The next
        // unread character must be the first of "more".
        if (std::string(input) == "some text\nmore") {
            EXPECT_EQ(std::fgetc(in), 'm') << "reads no further than the Enter";
        }
        std::fclose(in);
        std::fclose(out);
    }
}

}  // namespace
