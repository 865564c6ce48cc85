/*
 * Tells which pieces of the installation a folder lacks. The folder is listed once into a set of
 * lower-case names, and every check is a lookup in that set; no file is opened, so a name alone
 * counts as present. A folder that cannot be listed gives an empty set, and so a problem for each
 * of the four pieces.
 */
#include "tools/check/install_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace check {

namespace {

std::string lowerCase(std::string text) {
    // Taking the character as unsigned matters: std::tolower is undefined for the negative values
    // a plain char can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names of the folder's files, in lower case.
std::set<std::string> fileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    // The error_code forms keep a missing or forbidden folder from throwing; an error ends the
    // loop with the names gathered so far.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        names.insert(lowerCase(entry->path().filename().string()));
    }
    return names;
}

// Expects that dwindler.asi is absent. The .dll is looked for first, so its advice wins when both
// misnamed files are there.
std::string pluginProblem(const std::set<std::string>& names) {
    if (names.count("dwindler.dll")) {
        return "Dwindler.asi is not here, but Dwindler.dll is: rename it to Dwindler.asi, the "
               "name the .asi loader looks for.";
    }
    if (names.count("dwindler.asi.txt")) {
        return "Dwindler.asi is not here, but Dwindler.asi.txt is: the download was saved as "
               "text. Rename it to Dwindler.asi (Explorer shows the .txt once View > File name "
               "extensions is on).";
    }
    return "Dwindler.asi is not here: copy it from the release ZIP into the game folder.";
}

}  // namespace

InstallReport checkInstall(const std::filesystem::path& folder) {
    const std::set<std::string> names = fileNames(folder);
    InstallReport report;
    report.checked = true;
    // Names looked up here must be spelled in lower case, as the set holds "rdr2.exe" for
    // RDR2.exe.
    report.game = names.count("rdr2.exe") > 0;
    report.scriptHost = names.count("scripthookrdr2.dll") > 0;
    report.asiLoader = names.count("dinput8.dll") > 0;
    report.plugin = names.count("dwindler.asi") > 0;

    if (!report.game) {
        report.problems.push_back(
            "RDR2.exe is not here: run dwindler-check in the game folder, the one that holds "
            "RDR2.exe, and keep Dwindler.asi and Dwindler.ini there.");
    }
    if (!report.scriptHost) {
        report.problems.push_back(
            "ScriptHookRDR2.dll is not here: install the script host ScriptHookRDR2 in the game "
            "folder; without it the plug-in never runs.");
    }
    if (!report.asiLoader) {
        report.problems.push_back(
            "dinput8.dll, the .asi loader that comes with ScriptHookRDR2, is not here: copy it "
            "from the script host's download (any other .asi loader will do too); without one no "
            ".asi plug-in is loaded.");
    }
    if (!report.plugin) report.problems.push_back(pluginProblem(names));
    return report;
}

}  // namespace check
