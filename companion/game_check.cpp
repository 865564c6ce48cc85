/*
 * Turns facts gathered about running game processes into a report with a sentence of advice for
 * each. judgeGame passes each process to judgeProcess, which looks up the script host, the loader
 * and the plug-in among the loaded modules, fills in the report and then lets verdictOn choose the
 * sentence from it. Nothing here queries the system: the results depend on the facts and the
 * loader names passed in. gameNeedsAction reads the finished report, not the facts.
 */
#include "companion/game_check.h"

#include <algorithm>
#include <string_view>

#include "companion/ascii.h"

namespace companion {

namespace {

// Gives the first match, ignoring ASCII case, or null. The pointer leads into process.modules, so
// it is good for as long as those facts are unchanged.
const LoadedModule* findModule(const GameProcessFacts& process, std::string_view name) {
    for (const LoadedModule& module : process.modules) {
        if (equalsIgnoringAsciiCase(module.name, name)) return &module;
    }
    return nullptr;
}

const char* folderWord(ModuleFolder folder) {
    switch (folder) {
        case ModuleFolder::Game:
            return "game";
        case ModuleFolder::System:
            return "system";
        case ModuleFolder::Other:
            break;
    }
    return "other";
}

// The loader loaded in the game: one of the loaders of the checked folder (ScriptHookRDR2's
// dinput8.dll when it has none), from the game's folder if any is, else from wherever it came.
const LoadedModule* findLoader(const GameProcessFacts& process,
                               const std::vector<std::string>& folderLoaders) {
    const std::vector<std::string> candidates =
        folderLoaders.empty() ? std::vector<std::string>{"dinput8.dll"} : folderLoaders;
    // Remembers the first loader found outside the game folder while the search goes on. If
    // version.dll came from the system folder and dinput8.dll from the game's, dinput8.dll is
    // returned even when it is listed second.
    const LoadedModule* elsewhere = nullptr;
    for (const std::string& name : candidates) {
        const LoadedModule* module = findModule(process, name);
        if (!module) continue;
        if (module->folder == ModuleFolder::Game) return module;
        if (!elsewhere) elsewhere = module;
    }
    return elsewhere;
}

// A game whose loaded files could not be listed: refused, or failed while it starts or ends.
std::string unreadableVerdict(const GameProcessFacts& facts) {
    const std::string running = "RDR2.exe is running (process " + std::to_string(facts.pid) + ")";
    // A refusal has its own remedy, running as administrator; other failures may pass, so the
    // advice there is to try again.
    if (facts.accessDenied) {
        return running +
               ", but Windows does not let this program look into it, probably because the game "
               "runs as administrator: run dwindler-check as administrator too to see whether "
               "Dwindler.asi is loaded.";
    }
    return running +
           ", but its list of loaded files could not be read (it may be starting or closing): run "
           "dwindler-check again in a moment.";
}

// The verdict on a game whose loaded files were listed.
std::string verdictOn(const GameProcessReport& game, const LoadedModule* loader, bool wine) {
    // The order of the tests matters: each sentence relies on the earlier ones having been ruled
    // out. A loaded plug-in settles the matter first, then a wrong folder, then the chain the
    // plug-in depends on, from loader to script host, and last the plug-in itself.
    const std::string process = "(process " + std::to_string(game.pid) + ")";
    const std::string theGame = "The running game " + process;
    if (game.plugin) {
        if (!game.thisFolder) {
            return theGame + " runs from another folder, " + game.folder +
                   ", and Dwindler.asi is loaded in it from there: this folder is not the one "
                   "it uses, so edit the Dwindler.ini in " +
                   game.folder + ".";
        }
        // The file compared is the one in the checked folder, so this is asked after the case of a
        // game running from elsewhere.
        if (game.pluginNewerThanGame) {
            return "Dwindler.asi is loaded in the running game " + process +
                   ", but the Dwindler.asi here is newer than the game: it was copied after the "
                   "game started, so the game still runs the one it loaded. Restart the game.";
        }
        // judgeProcess sets pluginPath together with plugin, so it has a value here.
        return "Dwindler.asi is loaded in the running game " + process + ", from " +
               *game.pluginPath + ".";
    }
    if (!game.thisFolder) {
        return theGame + " runs from another folder, " + game.folder +
               ", not this one: install Dwindler there, or run dwindler-check in that folder.";
    }
    // A loader from outside the game folder is reported before a missing script host, since the
    // missing host may simply follow from it.
    if (loader && loader->folder != ModuleFolder::Game) {
        std::string sentence =
            theGame + " loaded " + loader->name + " from " +
            (loader->folder == ModuleFolder::System ? "the system folder (" + loader->path + ")"
                                                    : loader->path) +
            ", not the .asi loader in the game folder, so it loads no .asi "
            "plug-in.";
        // The launch option is advice for Wine alone; elsewhere the sentence ends with the cause.
        if (wine) {
            sentence +=
                " Under Wine or Proton, make the game use the one in its folder: set the "
                "Steam launch option " +
                wineOverrideFor(loader->name) + " and restart the game.";
        }
        return sentence;
    }
    if (!loader) {
        return theGame + " has loaded no .asi loader, so Dwindler.asi is not loaded: if the " +
               "loader was copied after the game started, restart the game.";
    }
    if (!game.scriptHost) {
        return theGame + " has not loaded the script host ScriptHookRDR2.dll, so Dwindler.asi " +
               "is not loaded: if the script host was copied after the game started, restart " +
               "the game.";
    }
    if (game.pluginNewerThanGame) {
        return "Dwindler.asi is not loaded in the running game " + process +
               ": it was copied after the game started. Restart the game.";
    }
    // The loader cannot be null here: that case returned above.
    return "Dwindler.asi is not loaded in the running game " + process +
           ", though the script host and " + loader->name +
           " are: restart the game, and if it is still not loaded, see the install findings.";
}

// The plain facts are copied first, so even an unreadable process is reported with its pid and
// folder. Its module fields keep their defaults, as there is no list to search.
GameProcessReport judgeProcess(const GameProcessFacts& facts,
                               const std::vector<std::string>& folderLoaders, bool wine) {
    GameProcessReport game;
    game.pid = facts.pid;
    game.folder = facts.folder;
    game.thisFolder = facts.thisFolder;
    game.readable = facts.readable;
    game.pluginNewerThanGame = facts.pluginNewerThanGame;
    if (!facts.readable) {
        game.verdict = unreadableVerdict(facts);
        return game;
    }
    game.scriptHost = findModule(facts, "scripthookrdr2.dll") != nullptr;
    const LoadedModule* loader = findLoader(facts, folderLoaders);
    if (loader) {
        game.loader = loader->name;
        game.loaderFolder = folderWord(loader->folder);
    }
    if (const LoadedModule* plugin = findModule(facts, "dwindler.asi")) {
        game.plugin = true;
        game.pluginPath = plugin->path;
    }
    // Comes last because verdictOn reads the plugin, pluginPath and scriptHost fields set above.
    game.verdict = verdictOn(game, loader, wine);
    return game;
}

}  // namespace

// Wine's override names the library without its extension, and "n,b" asks for the native file
// before the built-in one. "DINPUT8.dll" gives WINEDLLOVERRIDES="dinput8=n,b" %command%. A name
// with no dot is used whole, because rfind then returns npos.
std::string wineOverrideFor(const std::string& loader) {
    std::string stem = loader.substr(0, loader.rfind('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), lowerAscii);
    return "WINEDLLOVERRIDES=\"" + stem + "=n,b\" %command%";
}

// True as soon as one process falls short, even if another is fine. An unreadable process counts
// as needing action; an empty list does not, so a game that is not running gives false.
bool gameNeedsAction(const GameReport& game) {
    return std::any_of(game.processes.begin(), game.processes.end(),
                       [](const GameProcessReport& process) {
                           return !(process.readable && process.plugin && process.thisFolder &&
                                    !process.pluginNewerThanGame);
                       });
}

GameReport judgeGame(const GameFacts& facts, const std::vector<std::string>& folderLoaders) {
    GameReport report;
    report.checked = facts.checked;
    // An unchecked game returns before running and summary are set, so it is not reported as "not
    // running".
    if (!facts.checked) return report;
    report.running = !facts.processes.empty();
    for (const GameProcessFacts& process : facts.processes) {
        report.processes.push_back(judgeProcess(process, folderLoaders, facts.wine));
    }
    if (!report.running) report.summary = "RDR2.exe is not running.";
    return report;
}

}  // namespace companion
