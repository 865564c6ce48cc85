// The native profile-string lookup: the four points the settings logic relies on, and the
// Windows rules for everything else in the file's syntax.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16.h"
#include "windows_api.h"

namespace {

using test_support::utf16le;

using namespace std::string_literals;
using test_support::kIniName;
using test_support::TempFolder;

struct Lookup {
    std::string text;
    DWORD count;
};

// Looks `key` up in SETTINGS of .\Dwindler.ini the way the plug-in does, and checks the buffer
// is terminated right after the count.
Lookup lookup(const char* key, const char* defaultText = "<default>", DWORD size = 1024,
              const char* path = ".\\Dwindler.ini") {
    std::vector<char> buffer(size + 1, 'X');
    const DWORD count =
        GetPrivateProfileStringA("SETTINGS", key, defaultText, buffer.data(), size, path);
    EXPECT_LT(count, size);
    EXPECT_EQ(buffer[count], '\0');
    EXPECT_EQ(buffer[size], 'X') << "wrote past the buffer";
    return {std::string(buffer.data(), count), count};
}

struct SyntaxCase {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;  // "<default>" where the key is not found
};

void PrintTo(const SyntaxCase& c, std::ostream* out) { *out << c.name; }

class ProfileSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ProfileSyntax, ReadsValueAsWindowsDoes) {
    TempFolder folder;
    folder.write(kIniName, GetParam().file);
    const Lookup result = lookup(GetParam().key);
    EXPECT_EQ(result.text, GetParam().expected);
    EXPECT_EQ(result.count, GetParam().expected.size());
}

const SyntaxCase kSyntaxCases[] = {
    {"Plain", "[SETTINGS]\nKey=0.8\n", "Key", "0.8"},
    {"CrLf", "[SETTINGS]\r\nOther=1\r\nKey=0.8\r\n", "Key", "0.8"},
    {"CrOnly", "[SETTINGS]\rKey=0.8\rNext=1", "Key", "0.8"},
    {"RunsOfLineEnds", "\r\n\r\n[SETTINGS]\n\n\r\rKey=0.8\n\n", "Key", "0.8"},
    {"LastLineWithoutNewline", "[SETTINGS]\nKey=0.8", "Key", "0.8"},
    {"BlanksTrimmed", " \t[ \tSETTINGS\v ] \n \t Key \t\v= \t 0.8 \t\v\n", "Key", "0.8"},
    {"InnerBlanksKept", "[SETTINGS]\nKey= a \t b \n", "Key", "a \t b"},
    {"FormFeedIsNotTrimmed", "[SETTINGS]\nKey=0.8\f\n", "Key", "0.8\f"},
    {"SectionCaseIgnored", "[settings]\nKey=0.8\n", "Key", "0.8"},
    {"KeyCaseIgnored", "[SETTINGS]\nkEY=0.8\n", "Key", "0.8"},
    {"ValueCaseKept", "[SETTINGS]\nKey=TrUe\n", "Key", "TrUe"},
    {"TextAfterHeaderIgnored", "[SETTINGS] trailing ] text\nKey=0.8\n", "Key", "0.8"},
    {"HeaderNameEndsAtFirstBracket", "[SETTINGS]x]\nKey=0.8\n", "Key", "0.8"},
    {"HeaderWithoutClosingBracket", "[SETTINGS\nKey=0.8\n", "Key", "0.8"},
    {"OtherSectionIgnored", "[OTHER]\nKey=1\n[SETTINGS]\nKey=2\n", "Key", "2"},
    {"OnlyFirstSectionSearched", "[SETTINGS]\nA=1\n[OTHER]\n[SETTINGS]\nKey=2\n", "Key",
     "<default>"},
    {"FirstKeyWins", "[SETTINGS]\nKey=1\nKey=2\n", "Key", "1"},
    {"KeyBeforeAnySection", "Key=1\n[SETTINGS]\nOther=2\n", "Key", "<default>"},
    {"LongerNameDoesNotMatch", "[SETTINGS]\nKeyX=1\nXKey=2\nKe=3\n", "Key", "<default>"},
    {"InnerBlankInNameDoesNotMatch", "[SETTINGS]\nK ey=1\n", "Key", "<default>"},
    {"SplitsAtFirstEquals", "[SETTINGS]\nKey=a=b\n", "Key", "a=b"},
    {"LineWithoutEqualsIsNoKey", "[SETTINGS]\nKey\nKey=2\n", "Key", "2"},
    {"CommentLine", "[SETTINGS]\n;Key=1\n  ; Key=2\nKey=3\n", "Key", "3"},
    {"NoInlineComment", "[SETTINGS]\nKey=TRUE ; on\n", "Key", "TRUE ; on"},
    {"EmptyValueIsPresent", "[SETTINGS]\nKey=\n", "Key", ""},
    {"BlankValueIsPresent", "[SETTINGS]\nKey=   \n", "Key", ""},
    {"DoubleQuotesRemoved", "[SETTINGS]\nKey=\" 0.8 \"\n", "Key", " 0.8 "},
    {"SingleQuotesRemoved", "[SETTINGS]\nKey='0.8'\n", "Key", "0.8"},
    {"QuotesInsideBlanksRemoved", "[SETTINGS]\nKey=  \"0.8\"  \n", "Key", "0.8"},
    {"MismatchedQuotesKept", "[SETTINGS]\nKey=\"0.8'\n", "Key", "\"0.8'"},
    {"OnlyOuterPairRemoved", "[SETTINGS]\nKey=\"\"0.8\"\"\n", "Key", "\"0.8\""},
    {"LoneQuoteKept", "[SETTINGS]\nKey=\"\n", "Key", "\""},
    {"EmptyQuotes", "[SETTINGS]\nKey=''\n", "Key", ""},
    {"Utf8BomHidesFirstHeader", "\xEF\xBB\xBF[SETTINGS]\nKey=0.8\n", "Key", "<default>"},
    {"Utf8BomBeforeBlankLine", "\xEF\xBB\xBF\n[SETTINGS]\nKey=0.8\n", "Key", "0.8"},
    {"Utf16LeWithBom", utf16le("[SETTINGS]\r\nKey=0.8\r\n"), "Key", "0.8"},
    {"Utf16LeNonAsciiBecomesAnsi", utf16le("[SETTINGS]\r\nKey=") + "\xE9\x00\x3A\x26"s, "Key",
     "\xE9?"},
    // U+1F600 is one character in two code units, and becomes one '?'.
    {"Utf16LeSurrogatePairIsOneCharacter",
     utf16le("[SETTINGS]\r\nKey=") + "\x3D\xD8\x00\xDE"s + "A\0"s, "Key", "?A"},
    // The first pair of all, U+10000: both halves at the very start of their ranges.
    {"Utf16LeFirstSurrogatePair", utf16le("[SETTINGS]\r\nKey=") + "\x00\xD8\x00\xDC"s + "A\0"s,
     "Key", "?A"},
    {"Utf16LeLoneHighSurrogate", utf16le("[SETTINGS]\r\nKey=") + "\x3D\xD8"s + "A\0"s, "Key", "?A"},
    // Code page 1252 between 0x80 and 0x9F: U+0080 and U+009F have no byte, U+0081 keeps its own
    // (the byte is unassigned), and the euro sign is 0x80.
    {"Utf16LeCodePage1252HighHalf",
     utf16le("[SETTINGS]\r\nKey=") + "\x80\x00\x81\x00\xAC\x20\x9F\x00"s, "Key", "?\x81\x80?"},
    // The curly quotes that word processors put around a value: 0x91 and 0x92, in that order.
    {"Utf16LeCodePage1252CurlyQuotes", utf16le("[SETTINGS]\r\nKey=") + "\x18\x20\x19\x20"s, "Key",
     "\x91\x92"},
    {"NulEndsValue", "[SETTINGS]\nKey=0.8\0junk\n"s, "Key", "0.8"},
    {"NulInOtherLines", "[SETTINGS]\nA=\0\0\n\0\nKey=0.8\n"s, "Key", "0.8"},
    {"NulInNameDoesNotMatch", "[SETTINGS]\nKe\0y=1\n"s, "Key", "<default>"},
    {"HugeLineBefore", "[SETTINGS]\nA=" + std::string(100000, 'a') + "\nKey=0.8", "Key", "0.8"},
    {"HugeNameBefore", "[SETTINGS]\n" + std::string(100000, 'K') + "=1\nKey=0.8", "Key", "0.8"},
    {"HugeBlanksAfterName", "[SETTINGS]\nKey" + std::string(100000, ' ') + "=0.8", "Key", "0.8"},
    {"EmptyFile", "", "Key", "<default>"},
    {"NoSection", "Key=0.8\n", "Key", "<default>"},
    {"NoKey", "[SETTINGS]\nOther=0.8\n", "Key", "<default>"},
};

INSTANTIATE_TEST_SUITE_P(Rules, ProfileSyntax, ::testing::ValuesIn(kSyntaxCases),
                         test_support::CaseName{});

// Where the key cannot be found, the default text comes back, as Windows trims it.
struct DefaultCase {
    const char* name;
    enum { NoFile, Folder, FileWithoutKey, PathTooLong } settingsPath;
    const char* defaultText;
    std::string expected;
};

void PrintTo(const DefaultCase& c, std::ostream* out) { *out << c.name; }

class ProfileDefault : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(ProfileDefault, GivesTheDefaultText) {
    TempFolder folder;
    if (GetParam().settingsPath == DefaultCase::Folder) {
        std::filesystem::create_directory(folder.path() / kIniName);
    } else if (GetParam().settingsPath == DefaultCase::FileWithoutKey) {
        folder.write(kIniName, "[SETTINGS]\nOther=1\n");
    }
    // A path as long as the lookup's own path buffer (4096 bytes with its terminator) cannot be
    // held, and must read as missing without a byte written past that buffer.
    const std::string longPath(4096, 'a');
    const bool tooLong = GetParam().settingsPath == DefaultCase::PathTooLong;
    const Lookup result =
        lookup("Key", GetParam().defaultText, 1024, tooLong ? longPath.c_str() : ".\\Dwindler.ini");
    EXPECT_EQ(result.text, GetParam().expected);
    EXPECT_EQ(result.count, GetParam().expected.size());
}

const DefaultCase kDefaultCases[] = {
    {"MissingFile", DefaultCase::NoFile, "TRUE", "TRUE"},
    {"MissingFileEmptyDefault", DefaultCase::NoFile, "", ""},
    {"FolderInPlaceOfFile", DefaultCase::Folder, "TRUE", "TRUE"},
    {"KeyNotInFile", DefaultCase::FileWithoutKey, "TRUE", "TRUE"},
    {"NullDefaultIsEmpty", DefaultCase::NoFile, nullptr, ""},
    {"TrailingSpacesDropped", DefaultCase::NoFile, "TRUE  ", "TRUE"},
    {"FirstCharacterKept", DefaultCase::NoFile, "   ", " "},
    {"PathTooLongForTheLookup", DefaultCase::PathTooLong, "TRUE", "TRUE"},
};

INSTANTIATE_TEST_SUITE_P(Defaults, ProfileDefault, ::testing::ValuesIn(kDefaultCases),
                         test_support::CaseName{});

struct CutCase {
    const char* name;
    std::string value;  // as written after "Key="
    const char* defaultText;
    DWORD size;
    std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class ProfileCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(ProfileCut, CopiesAtMostSizeLessOne) {
    TempFolder folder;
    if (!GetParam().value.empty()) folder.write(kIniName, "[SETTINGS]\nKey=" + GetParam().value);
    const Lookup result = lookup("Key", GetParam().defaultText, GetParam().size);
    EXPECT_EQ(result.text, GetParam().expected);
}

const CutCase kCutCases[] = {
    {"ValueFits", "abcd", "", 5, "abcd"},
    {"ValueCut", "abcdefgh", "", 5, "abcd"},
    {"QuotedValueCut", "\"abcdefgh\"", "", 5, "abcd"},
    {"QuotedValueWithRoom", "\"abcd\"", "", 6, "abcd"},
    // As on Windows: a quoted value whose text and closing quote exactly fill the buffer loses
    // one character more than the quote.
    {"QuotedValueFillingBuffer", "\"abcd\"", "", 5, "abc"},
    {"EmptyQuotesFillingBuffer", "\"\"", "", 1, ""},
    {"SizeOne", "abcd", "", 1, ""},
    {"DefaultCut", "", "TRUE", 3, "TR"},
    {"ScaleBuffer", std::string(2000, '7'), "", 1024, std::string(1023, '7')},
    {"EnabledBuffer", std::string(300, 't'), "", 255, std::string(254, 't')},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ProfileCut, ::testing::ValuesIn(kCutCases),
                         test_support::CaseName{});

TEST(ProfileLookup, ZeroSizeWritesNothing) {
    TempFolder folder;
    folder.write(kIniName, "[SETTINGS]\nKey=1\n");
    char untouched = 'X';
    EXPECT_EQ(GetPrivateProfileStringA("SETTINGS", "Key", "d", &untouched, 0, ".\\Dwindler.ini"),
              0u);
    EXPECT_EQ(untouched, 'X');
}

TEST(ProfileLookup, ReadsChangesBetweenCalls) {
    TempFolder folder;
    folder.write(kIniName, "[SETTINGS]\nKey=1\n");
    EXPECT_EQ(lookup("Key").text, "1");
    folder.write(kIniName, "[SETTINGS]\nKey=2\n");
    EXPECT_EQ(lookup("Key").text, "2");
    folder.remove(kIniName);
    EXPECT_EQ(lookup("Key").text, "<default>");
}

}  // namespace
