// HOME pointed at a folder of the test's own for the life of the object, so that what the tools
// find in the player's home (Steam for Linux) is what the test laid out there; and such a home
// with the game installed by Steam for Linux.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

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

// A fresh folder (the current directory, as TempFolder) that is HOME for the life of the object,
// with the game in it as Steam for Linux installs it: its app manifest in the native library's
// steamapps, and its folder there holding RDR2.exe.
class SteamLinuxHome {
  public:
    SteamLinuxHome()
        : steamapps_(folder_.path() / ".local/share/Steam/steamapps"),
          game_(steamapps_ / "common/Red Dead Redemption 2") {
        std::filesystem::create_directories(game_);
        std::ofstream(manifest())
            << "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"installdir\"\t\t\"Red Dead "
               "Redemption 2\"\n}\n";
        std::ofstream(game_ / "RDR2.exe") << "MZ";
    }

    const std::filesystem::path& steamapps() const { return steamapps_; }
    const std::filesystem::path& game() const { return game_; }
    std::filesystem::path manifest() const { return steamapps_ / "appmanifest_1174180.acf"; }

  private:
    TempFolder folder_;
    HomeFolder home_{folder_.path()};
    std::filesystem::path steamapps_;
    std::filesystem::path game_;
};

}  // namespace test_support
