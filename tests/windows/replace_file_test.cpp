// ReplaceFileW's documented failures, as a virus scanner holding a fresh Dwindler.asi may bring
// them on a player's machine, made by a stand-in for it: the file is never lost, and no
// temporary or backup file is left beside it.
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "companion/settings/settings_file.h"
#include "companion/words/messages.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<std::wstring> namesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().wstring());
    }
    return names;
}

class ReplaceFileFails : public testing::Test {
  protected:
    void SetUp() override {
        companion::useLanguage(companion::Language::en);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ =
            fs::path(temp) / ("dwindler-replace-" + std::to_string(GetCurrentProcessId()) + "-" +
                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "Dwindler.asi";
        std::ofstream(file_, std::ios::binary) << "old";
    }
    void TearDown() override {
        companion::replaceFileStepForTests({});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_, file_;
};

// Without a backup name, the old file is gone and the new one under its temporary name; with
// one, the old file is under that name.
TEST_F(ReplaceFileFails, TheNewFileIsMovedIntoPlace) {
    for (const DWORD error :
         {ERROR_UNABLE_TO_MOVE_REPLACEMENT, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2}) {
        std::ofstream(file_, std::ios::binary) << "old";
        companion::replaceFileStepForTests([error](const std::wstring& replaced,
                                                   const std::wstring&,
                                                   const std::wstring& backup) -> unsigned long {
            if (backup.empty() || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
                DeleteFileW(replaced.c_str());
            } else {
                MoveFileExW(replaced.c_str(), backup.c_str(), 0);
            }
            return error;
        });
        EXPECT_EQ(companion::replaceFileBytes(file_, "new"), "") << error;
        EXPECT_EQ(bytesOf(file_), "new") << error;
        EXPECT_EQ(namesIn(folder_), std::set<std::wstring>{L"Dwindler.asi"}) << error;
    }
}

// Both kept their names each time: the old file stays, and the sentence says the write failed.
TEST_F(ReplaceFileFails, EachTimeTheOldFileStays) {
    int calls = 0;
    companion::replaceFileStepForTests(
        [&calls](const std::wstring&, const std::wstring&, const std::wstring&) -> unsigned long {
            ++calls;
            return ERROR_UNABLE_TO_MOVE_REPLACEMENT;
        });
    const std::string problem = companion::replaceFileBytes(file_, "new");
    EXPECT_EQ(problem.rfind("Dwindler.asi could not be written, so nothing was changed: ", 0), 0u)
        << problem;
    EXPECT_GT(calls, 1) << "a file held for a moment is tried again";
    EXPECT_EQ(bytesOf(file_), "old");
    EXPECT_EQ(namesIn(folder_), std::set<std::wstring>{L"Dwindler.asi"});
}

// The old file renamed away, and neither the new one nor the old one can go back into place (a
// folder of the file's name, made meanwhile): the old bytes stay in a file beside it.
TEST_F(ReplaceFileFails, TheOldFileIsPutBackWhenTheNewOneCannotGo) {
    companion::replaceFileStepForTests([](const std::wstring& replaced, const std::wstring&,
                                          const std::wstring& backup) -> unsigned long {
        MoveFileExW(replaced.c_str(), backup.c_str(), 0);
        CreateDirectoryW(replaced.c_str(), nullptr);
        return ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
    });
    EXPECT_NE(companion::replaceFileBytes(file_, "new"), "");
    ASSERT_TRUE(fs::is_directory(file_));
    std::multiset<std::string> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
        if (entry.is_regular_file()) kept.insert(bytesOf(entry.path()));
    }
    EXPECT_EQ(kept, std::multiset<std::string>{"old"});
}

}  // namespace
