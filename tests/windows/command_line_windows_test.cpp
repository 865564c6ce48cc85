// The arguments the settings window writes for its elevated copy, read back by Windows' own
// CommandLineToArgvW, which that copy uses: each reads back as written.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>

#include "companion/command_line.h"
#include "tests/support/command_line_cases.h"

namespace {

std::wstring wideOf(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

TEST(QuotedArgumentOnWindows, ReadsBackAsWritten) {
    for (const test_support::QuotingCase& c : test_support::kQuotingCases) {
        const std::wstring line = wideOf(R"("C:\Program Files\DwindlerSettings.exe" --install )" +
                                         companion::quotedArgument(c.argument) + " last");
        int count = 0;
        wchar_t** arguments = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(arguments, nullptr);
        ASSERT_EQ(count, 4) << c.argument;
        EXPECT_EQ(std::wstring(arguments[1]), L"--install");
        EXPECT_EQ(std::wstring(arguments[2]), wideOf(c.argument)) << c.argument;
        EXPECT_EQ(std::wstring(arguments[3]), L"last");
        LocalFree(arguments);
    }
}

}  // namespace
