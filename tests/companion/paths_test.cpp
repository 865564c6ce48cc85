// Paths as the tools handle them. File names are compared as the file system holds them, never
// converted: on Windows a name is UTF-16, which NTFS lets hold a lone surrogate that no narrow
// string can.
#include "companion/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

using Name = std::filesystem::path::string_type;

Name nameOf(const std::filesystem::path& path) { return path.native(); }

TEST(FileNames, MatchIgnoringTheCaseOfAsciiLetters) {
    EXPECT_TRUE(companion::isFileName(nameOf("Dwindler.ASI"), "dwindler.asi"));
    EXPECT_TRUE(companion::isFileName(nameOf("dwindler.asi"), "dwindler.asi"));
    EXPECT_FALSE(companion::isFileName(nameOf("Dwindler.asi.txt"), "dwindler.asi"));
    EXPECT_FALSE(companion::isFileName(nameOf("Dwindler.as"), "dwindler.asi"));
    EXPECT_FALSE(companion::isFileName(nameOf("Dwindler_asi"), "dwindler.asi"));
}

#ifdef _WIN32
TEST(FileNames, LoneSurrogateIsComparedNotConverted) {
    const std::filesystem::path odd(L"Dwindler\xD800.asi");
    // The conversion the checker once made of every name in the folder throws on it.
    EXPECT_ANY_THROW((void)odd.string());
    EXPECT_FALSE(companion::isFileName(odd.native(), "dwindler.asi"));
    EXPECT_FALSE(companion::isFileName(std::wstring(L"\xD800windler.asi"), "dwindler.asi"));
    // A letter outside ASCII is no ASCII letter in another case.
    EXPECT_FALSE(companion::isFileName(std::wstring(L"Dw\x0130ndler.asi"), "dwindler.asi"));
}
#endif

namespace fs = std::filesystem;

TEST(PathText, IsTheUtf8TheStoresWriteBothWays) {
    for (const std::string text : {"D:\\Games\\Red Dead Redemption 2",
                                   "C:/Spiele/Gr\xC3\xB6\xC3\x9F"
                                   "e",
                                   "/home/\xE7\x8E\xA9\xE5\xAE\xB6/Steam", ""}) {
        EXPECT_EQ(companion::pathText(companion::pathFromUtf8(text)), text);
    }
    EXPECT_EQ(companion::pathFromUtf8("a/\xC3\xA9").filename(), fs::path(u8"\u00E9"));
}

// Each row: a name as the narrow calls take it (a program's argv), which the C runtime's fopen
// makes a file of; the path made from it names that file, and nothing else. On Windows the bytes
// are in the ANSI code page, whose letters are not all the Latin-1 ones of the same number;
// elsewhere they are the name, UTF-8 or not.
struct CodePageCase {
    const char* name;
    std::string narrow;
};

// A row's name, not its bytes: gtest's fallback prints a string's unused buffer.
void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.name; }

const CodePageCase kCodePageCases[] = {
    {"Ascii", "Dwindler.ini"},
    {"LatinOneLetter", "R\xE9.ini"},     // é in 1252 and in Latin-1
    {"EuroSign", "R\x80.ini"},           // € in 1252, a control character in Latin-1
    {"SWithCaron", "R\x8A.ini"},         // Š in 1252
    {"Utf8Bytes", "R\xE2\x82\xAC.ini"},  // € in UTF-8; in 1252, 0x82 is ‚
    {"NotUtf8", "R\xFF.ini"},            // ÿ in 1252; no UTF-8
};

class PathFromCodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(PathFromCodePage, NamesTheFileTheNarrowCallsMake) {
    const test_support::TempFolder folder;
    std::FILE* made = std::fopen(GetParam().narrow.c_str(), "wb");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    const fs::path path = companion::pathFromCodePage(GetParam().narrow);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_FALSE(fs::exists(companion::pathFromCodePage(GetParam().narrow + "x")));
}
INSTANTIATE_TEST_SUITE_P(Names, PathFromCodePage, testing::ValuesIn(kCodePageCases),
                         test_support::CaseName());

// And back: the narrow calls' name of each such path is the name they were given.
class CodePageName : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageName, GivesBackTheNarrowName) {
    EXPECT_EQ(companion::codePageName(companion::pathFromCodePage(GetParam().narrow)),
              std::optional<std::string>(GetParam().narrow));
}
INSTANTIATE_TEST_SUITE_P(Names, CodePageName, testing::ValuesIn(kCodePageCases),
                         test_support::CaseName());

#ifdef _WIN32
// A letter the code page has no place for: no narrow name, rather than a near one (Ł as L) that
// would open another file.
TEST(CodePageName, NoneForALetterOutsideTheCodePage) {
    if (GetACP() != 1252) GTEST_SKIP() << "the rows are of code page 1252";
    EXPECT_EQ(companion::codePageName(fs::path(L"R\u0141.ini")), std::nullopt);
    EXPECT_EQ(companion::codePageName(fs::path(L"\u0418\u0433\u0440\u044B")), std::nullopt);
}
#endif

// Each row: two spellings, and whether they name the same file or folder in a folder that holds
// game/RDR2.exe and other.txt.
struct SameFileCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
};

// A row's name, not its bytes: gtest's fallback prints a string's unused buffer.
void PrintTo(const SameFileCase& c, std::ostream* out) { *out << c.name; }

const SameFileCase kSameFileCases[] = {
    {"SameSpelling", "game/RDR2.exe", "game/RDR2.exe", true},
    {"ThroughDotDot", "game/../game/RDR2.exe", "game/RDR2.exe", true},
    {"FolderWithTrailingDot", "game/.", "game", true},
    {"OtherFile", "game/RDR2.exe", "other.txt", false},
    {"OneMissing", "game/RDR2.exe", "game/missing.exe", false},
    {"BothMissing", "missing", "missing", false},
    {"Empty", "", "", false},
};

class SameFile : public testing::TestWithParam<SameFileCase> {};

TEST_P(SameFile, AnswersHoweverSpelt) {
    const test_support::TempFolder folder;
    fs::create_directory(folder.path() / "game");
    folder.write("game/RDR2.exe", "MZ");
    folder.write("other.txt", "");
    EXPECT_EQ(companion::sameFile(GetParam().a, GetParam().b), GetParam().same);
}
INSTANTIATE_TEST_SUITE_P(Paths, SameFile, testing::ValuesIn(kSameFileCases),
                         test_support::CaseName());

#ifndef _WIN32
TEST(SameFile, FollowsALink) {
    const test_support::TempFolder folder;
    fs::create_directory(folder.path() / "game");
    fs::create_directory_symlink(folder.path() / "game", folder.path() / "link");
    EXPECT_TRUE(companion::sameFile(folder.path() / "link", folder.path() / "game"));
}
#endif

// Each row: the entries a folder holds (a trailing / makes a folder) and what entryNamed finds
// for "rdr2.exe", as the folder spells it; holdsGame agrees.
struct EntryCase {
    const char* name;
    std::vector<std::string> entries;
    std::string found;  // "" for nothing
};

// A row's name, not its bytes: gtest's fallback prints a string's unused buffer.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

const EntryCase kEntryCases[] = {
    {"ExactName", {"rdr2.exe"}, "rdr2.exe"},
    {"AnyCase", {"other.dll", "RDR2.Exe"}, "RDR2.Exe"},
    {"AFolderOfThatName", {"RDR2.exe/"}, ""},
    {"LongerName", {"RDR2.exe.txt", "RDR2.ex"}, ""},
    {"EmptyFolder", {}, ""},
};

class EntryNamed : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryNamed, FindsARegularFileInAnyCase) {
    const test_support::TempFolder folder;
    for (const std::string& entry : GetParam().entries) {
        if (entry.ends_with('/')) {
            fs::create_directory(folder.path() / entry.substr(0, entry.size() - 1));
        } else {
            folder.write(entry, "MZ");
        }
    }
    const std::optional<fs::path> found = companion::entryNamed(folder.path(), "rdr2.exe");
    EXPECT_EQ(found ? found->filename().string() : "", GetParam().found);
    EXPECT_EQ(companion::holdsGame(folder.path()), !GetParam().found.empty());
}
INSTANTIATE_TEST_SUITE_P(Folders, EntryNamed, testing::ValuesIn(kEntryCases),
                         test_support::CaseName());

TEST(EntryNamed, FindsNothingInAMissingFolder) {
    const test_support::TempFolder folder;
    EXPECT_FALSE(companion::entryNamed(folder.path() / "missing", "rdr2.exe"));
    EXPECT_FALSE(companion::holdsGame(folder.path() / "missing"));
}

}  // namespace
