// A folder made immutable for the life of the object: no file in it can be made, removed or
// renamed, even by root, which permission bits do not stop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

class ImmutableFolder {
  public:
    explicit ImmutableFolder(const std::filesystem::path& folder) : folder_(folder) {
        made_ = std::system(("chattr +i '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ImmutableFolder() {
        if (!made_) return;
        const int undone = std::system(("chattr -i '" + folder_.string() + "'").c_str());
        EXPECT_EQ(undone, 0) << folder_;
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    // False on a file system that cannot make a folder immutable: the test is then skipped.
    bool made() const { return made_; }

  private:
    std::filesystem::path folder_;
    bool made_ = false;
};

}  // namespace test_support
