// The checker compares file names as the file system holds them, never converted: on Windows
// a name is UTF-16, which NTFS lets hold a lone surrogate that no narrow string can.
#include <gtest/gtest.h>

#include <filesystem>

#include "companion/install/install_check.h"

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

}  // namespace
