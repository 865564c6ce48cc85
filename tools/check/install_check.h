// A look at the folder the plug-in is installed in: whether the pieces that make it run are
// there. "Nothing happens" is seldom the settings file and usually a missing piece.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace check {

struct InstallReport {
    bool checked = false;     // only the current folder is looked at, when no FILE is given
    bool game = false;        // RDR2.exe
    bool scriptHost = false;  // ScriptHookRDR2.dll
    bool asiLoader = false;   // dinput8.dll, the loader the script host ships
    bool plugin = false;      // Dwindler.asi
    std::vector<std::string> problems;  // one plain sentence for each missing piece
};

// Looks for the pieces in `folder`, ignoring the case of file names as Windows does.
InstallReport checkInstall(const std::filesystem::path& folder);

}  // namespace check
