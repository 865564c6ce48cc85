// The one conversion between UTF-8 and UTF-16: natively the portable rules, under Wine the
// system's calls, both held to the same table.
#include "companion/utf16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

// A text's code units, for comparing: valgrind's memcheck takes the vector instructions of the C
// library's wide-string compare for reads past the end.
std::vector<unsigned> units(const std::wstring& text) { return {text.begin(), text.end()}; }

struct Utf16Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

// A row's name, not its bytes: gtest's fallback prints a string's unused buffer.
void PrintTo(const Utf16Case& c, std::ostream* out) { *out << c.name; }

// Each row both ways: the UTF-8 reads as the units, and the units write back as the UTF-8.
const Utf16Case kBothWays[] = {
    {"Empty", "", L""},
    {"Ascii", "D:\\Games\\RDR2", L"D:\\Games\\RDR2"},
    {"TwoByteCharacters",
     "Fran\xC3\xA7"
     "ais \xC3\xA9t\xC3\xA9",
     L"Fran\x00E7"
     L"ais \x00E9t\x00E9"},
    {"ThreeByteCharacters", "\xE8\xA8\xAD\xE5\xAE\x9A", L"\x8A2D\x5B9A"},
    {"FourByteCharacterIsASurrogatePair", "a\xF0\x9F\x98\x80z", L"a\xD83D\xDE00z"},
    {"NulInside", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
};

class Utf16BothWays : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16BothWays, ReadsAndWritesBack) {
    EXPECT_EQ(units(companion::wideFromUtf8(GetParam().utf8)), units(GetParam().wide));
    EXPECT_EQ(companion::utf8FromWide(GetParam().wide), GetParam().utf8);
}
INSTANTIATE_TEST_SUITE_P(Texts, Utf16BothWays, testing::ValuesIn(kBothWays),
                         test_support::CaseName());

// Bad UTF-8: the bad bytes become U+FFFD, and the text around them stays. How many marks a
// run of bad bytes gives differs between systems (the portable rules give one a byte; Wine's
// conversion one for some sequences cut short), so a row holds the text on either side and at
// least one mark between, nothing else.
struct BadUtf8Case {
    const char* name;
    std::string utf8;
    std::wstring before;
    std::wstring after;
};

// A row's name, not its bytes: gtest's fallback prints a string's unused buffer.
void PrintTo(const BadUtf8Case& c, std::ostream* out) { *out << c.name; }

const BadUtf8Case kBadUtf8[] = {
    {"StrayContinuation", "a\x80z", L"a", L"z"},
    {"ByteNeverInUtf8", "a\xFFz", L"a", L"z"},
    {"OverlongSlash", "a\xC0\xAFz", L"a", L"z"},
    {"EncodedSurrogate", "a\xED\xA0\x80z", L"a", L"z"},
    {"CutShortAtTheEnd", "a\xE8\xA8", L"a", L""},
    {"AnsiText", "caf\xE9", L"caf", L""},
    {"BadThenGood", "\xE9t\xC3\xA9", L"", L"t\x00E9"},
};

class Utf16FromBadUtf8 : public testing::TestWithParam<BadUtf8Case> {};

TEST_P(Utf16FromBadUtf8, MarksTheBadBytesAndKeepsTheRest) {
    const BadUtf8Case& c = GetParam();
    const std::wstring wide = companion::wideFromUtf8(c.utf8);
    ASSERT_GT(wide.size(), c.before.size() + c.after.size()) << "no mark where the bytes were";
    EXPECT_EQ(units(wide.substr(0, c.before.size())), units(c.before));
    EXPECT_EQ(units(wide.substr(wide.size() - c.after.size())), units(c.after));
    const std::wstring marks =
        wide.substr(c.before.size(), wide.size() - c.before.size() - c.after.size());
    EXPECT_EQ(marks.find_first_not_of(L'\xFFFD'), std::wstring::npos)
        << "something other than U+FFFD stands for the bad bytes";
}
INSTANTIATE_TEST_SUITE_P(Texts, Utf16FromBadUtf8, testing::ValuesIn(kBadUtf8),
                         test_support::CaseName());

// Bad UTF-16 (a name NTFS holds, say): a lone surrogate becomes U+FFFD.
const Utf16Case kBadUtf16[] = {
    {"LoneHighSurrogate", "a\xEF\xBF\xBDz", L"a\xD800z"},
    {"LoneLowSurrogate", "a\xEF\xBF\xBDz", L"a\xDC00z"},
    {"HighSurrogateAtTheEnd", "a\xEF\xBF\xBD", L"a\xD83D"},
    {"PairInTheWrongOrder", "\xEF\xBF\xBD\xEF\xBF\xBD", L"\xDE00\xD83D"},
};

class Utf8FromBadUtf16 : public testing::TestWithParam<Utf16Case> {};

TEST_P(Utf8FromBadUtf16, MarksEachLoneSurrogate) {
    EXPECT_EQ(companion::utf8FromWide(GetParam().wide), GetParam().utf8);
}
INSTANTIATE_TEST_SUITE_P(Texts, Utf8FromBadUtf16, testing::ValuesIn(kBadUtf16),
                         test_support::CaseName());

}  // namespace
