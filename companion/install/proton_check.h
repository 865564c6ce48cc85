// Whether Proton will load the .asi loader in the game folder. Wine, and so Proton, has its own
// dinput8.dll and loads it instead of the game folder's unless an override makes the game
// folder's ("native") come first: in the game's launch options in Steam
// (WINEDLLOVERRIDES="dinput8=n,b" %command%), or in the prefix's registry (user.reg,
// [Software\\Wine\\DllOverrides]). The launch options are checked for the ways they go wrong
// when typed or pasted, and each verdict carries the exact text to set them to.
//
// The checker gives that text and never writes user.reg itself: the prefix's wineserver holds
// the registry in memory while any program of the prefix runs (the game, but also a launcher or
// a tool started in it) and writes it back when it ends, so an edit made meanwhile is lost
// without a word; and the launch options are where a player sees, changes and removes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "companion/install/install_check.h"
#include "companion/words/messages.h"

namespace companion {

enum class LaunchOverride {
    Native,       // makes the loader native: Proton loads the game folder's
    NotSet,       // no WINEDLLOVERRIDES
    CurlyQuotes,  // typographic quotes, which the shell does not read as quotes
    NoCommand,    // no %command%: Steam passes the text to the game as its arguments
    DllSuffix,    // "dinput8.dll=": Wine's overrides name a DLL without .dll
    OtherDll,     // WINEDLLOVERRIDES for other DLLs only
    NotNative,    // the loader's override makes it built-in first, or off
};

struct LaunchOptionsVerdict {
    LaunchOverride override = LaunchOverride::NotSet;
    std::string fixed;    // the launch options to set, with the override right and the rest kept
    std::string written;  // what was written wrong: the name with .dll, the other DLLs, the mode
};

// The verdict on the game's launch options for the loader named `loader` ("dinput8.dll").
LaunchOptionsVerdict judgeLaunchOptions(std::string_view options, std::string_view loader);

// Whether a user.reg's DllOverrides make the loader native first.
bool userRegMakesNative(std::string_view userReg, std::string_view loader);

// What the verdict is said from.
struct ProtonFacts {
    std::string loader = "dinput8.dll";
    std::optional<std::string> launchOptions;  // nothing when Steam keeps none for the game
    std::optional<std::string> userReg;        // the prefix's user.reg, nothing when unread
    std::filesystem::path userRegPath;
};

// The one finding: a note when Proton loads the loader, a problem with the fix otherwise.
struct ProtonVerdict {
    bool loaded = false;
    Finding finding;
};
ProtonVerdict judgeProton(const ProtonFacts& facts);

// Adds the verdict to the install findings when `folder` is a game folder Steam for Linux runs
// under Proton (natively, or under Wine through Z:); elsewhere adds nothing.
void addProtonVerdict(InstallReport& install, const std::filesystem::path& folder);

}  // namespace companion
