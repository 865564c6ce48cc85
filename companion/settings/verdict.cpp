/*
 * Builds a settings report in two steps: a look at the game folder and the running game, then a
 * reading of the file, to which the caller hands that look. One look can therefore serve several
 * reports. The shorter reportNow gathers the file-name repairs itself and passes them to the
 * longer one.
 */
#include "companion/settings/verdict.h"

#include <filesystem>

#include "companion/install/game_find.h"
#include "companion/install/install_check.h"
#include "companion/install/proton_check.h"
#include "companion/running/game_check.h"
#include "companion/settings/repairs.h"
#include "settings.h"

namespace companion {

std::string lookupPath(const std::string& path) {
    // A colon alone is enough: "C:my.ini" stays as it is, while "my.ini" becomes ".\my.ini".
    if (path.find_first_of("/\\:") != std::string::npos) return path;
    return ".\\" + path;
}

Surroundings lookAround(bool namedFile) {
    if (namedFile) return {};
    Surroundings around = lookAroundFolder(std::filesystem::current_path());
    if (!around.install.game) {
        // Not a game folder: the report says where the game is, when a store or a running game
        // tells.
        for (Finding& problem : around.install.problems) {
            if (problem.code != msg::kCodes[msg::game_not_here]) continue;
            // Overwrites the finding in its place in the list; when no install turns up elsewhere,
            // the original finding stays.
            if (auto elsewhere = gameElsewhereSentence(findInstallsHere())) problem = *elsewhere;
        }
    }
    return around;
}

Surroundings lookAroundFolder(const std::filesystem::path& folder) {
    Surroundings around;
    around.install = checkInstall(folder);
    addProtonVerdict(around.install, folder);
    // Needs the loaders already in around.install, so checkInstall has to run first.
    around.game = judgeGame(lookAtRunningGame(folder), around.install.loaders);
    return around;
}

SettingsReport reportNow(const char* file, const std::string& shown, const Surroundings& around) {
    // A Dwindler.ini.txt, or a Dwindler.ini only in scripts\, is the file the player meant.
    return reportNow(file, shown, around, file ? std::vector<Repair>{} : findFileRepairs("."));
}

SettingsReport reportNow(const char* file, const std::string& shown, const Surroundings& around,
                         const std::vector<Repair>& misplaced) {
    // The temporary string from lookupPath lives until this statement ends, so its c_str() is
    // valid only during the call.
    SettingsReport report =
        file ? checkSettings(lookupPath(file).c_str(), shown) : checkSettings(kSettingsPath, shown);
    report.around = around;
    // Repairs of the file's name and place go ahead of those checkSettings found inside it.
    report.repairs.insert(report.repairs.begin(), misplaced.begin(), misplaced.end());
    return report;
}

}  // namespace companion
