// A look at the folder the plug-in is installed in: whether the pieces that make it run are
// there, and the mistakes players make when they put them there. "Nothing happens" is seldom the
// settings file and usually a missing or misplaced piece.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/install/file_version.h"
#include "companion/words/messages.h"

namespace companion {

struct InstallReport {
    bool checked = false;     // only the current folder is looked at, when no FILE is given
    bool game = false;        // RDR2.exe
    bool scriptHost = false;  // ScriptHookRDR2.dll
    bool asiLoader = false;   // dinput8.dll, or a general-purpose loader under another name
    bool plugin = false;      // Dwindler.asi, in the game folder or in scripts\ or plugins\.
    std::vector<std::string> loaders;  // the .asi loaders found, such as "dinput8.dll"
    std::string pluginFolder;          // where Dwindler.asi is: "" (the game folder), "scripts"
    std::vector<Finding> problems;     // one plain sentence for each missing or misplaced piece
    std::vector<Finding> notes;        // what is worth knowing but breaks nothing
    std::vector<std::string> notepadFiles;  // "Dwindler.ini.txt", "Dwindler.txt", when here
    // The versions of the pieces that are here (none of a piece that is missing): the first
    // loader's, and the Dwindler.asi found, wherever it is.
    FileVersion gameVersion, scriptHostVersion, loaderVersion, pluginVersion;
    bool operator==(const InstallReport&) const = default;
};

// Looks for the pieces in `folder` and in its scripts\ and plugins\ folders, ignoring the case of
// file names as Windows does. Names are compared as the file system holds them, never
// converted; an entry that cannot be read is skipped. Loaders are recognised by their bytes
// (at most kLoaderBytesRead of each), which are read, never loaded or run.
InstallReport checkInstall(const std::filesystem::path& folder);

inline constexpr std::uintmax_t kLoaderBytesRead = 8u << 20;

// Whether a name as the file system holds it (UTF-16 on Windows) is `lowerAscii`, with the case
// of ASCII letters ignored. The name is never converted, so no name can fail to convert.
bool isFileName(const std::filesystem::path::string_type& name, std::string_view lowerAscii);

// The regular file in `folder` whose name is `lowerAscii` in any case, as the folder spells it.
std::optional<std::filesystem::path> entryNamed(const std::filesystem::path& folder,
                                                std::string_view lowerAscii);

}  // namespace companion
