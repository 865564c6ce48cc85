// Switches the C runtime's process-wide locale to one whose decimal separator is a comma, as
// another module of the game's process may do, and restores the previous locale afterwards.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

namespace test_support {

class CommaLocale {
  public:
    CommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        // POSIX names (Debian's locales-all), then the names the Windows C runtime knows.
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252", "German", "deu"}) {
            if (std::setlocale(LC_ALL, name) && readsComma()) {
                name_ = name;
                return;
            }
        }
        std::setlocale(LC_ALL, previous_.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether a comma locale is in force: the runtime's own strtof then reads "0,5" as 0.5.
    bool active() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

  private:
    static bool readsComma() { return std::strtof("0,5", nullptr) == 0.5f; }

    std::string previous_;
    std::string name_;
};

}  // namespace test_support
