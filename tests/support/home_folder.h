// HOME pointed at a folder of the test's own for the life of the object, so that what the tools
// find in the player's home (Steam for Linux) is what the test laid out there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

class HomeFolder {
  public:
    explicit HomeFolder(const std::filesystem::path& home) {
        if (const char* before = std::getenv("HOME")) before_ = before;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolder() {
        if (before_) {
            ::setenv("HOME", before_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

  private:
    std::optional<std::string> before_;
};

}  // namespace test_support
