/*
 * Turns the facts gathered about running game processes into a report with a verdict for each
 * process, without asking the system anything itself. judgeGame passes each process to
 * judgeProcess, which copies the plain facts, finds the script host, loader and plug-in by module
 * name, and only then has verdictOn choose the message from those fields. gameNeedsAction works
 * later, on the finished report alone.
 */
#include "companion/running/game_check.h"

#include <algorithm>
#include <string_view>

#include "companion/ascii.h"

namespace companion {

namespace {

// The first module of that name wins. The pointer leads into process.modules, so it holds only
// while the facts live and that list is unchanged.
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
    // Remembers the first loader found outside the game's folder while the search goes on. With
    // candidates version.dll and dinput8.dll, a system version.dll is kept here, but a dinput8.dll
    // from the game's folder is still the one returned.
    const LoadedModule* elsewhere = nullptr;
    for (const std::string& name : candidates) {
        const LoadedModule* module = findModule(process, name);
        if (!module) continue;
        if (module->folder == ModuleFolder::Game) return module;
        if (!elsewhere) elsewhere = module;
    }
    return elsewhere;
}

#ifdef _WIN32
constexpr msg::Id kClosedToUs = msg::game_closed_to_us;
#else
// Linux closes another user's process, whatever rights it runs with.
constexpr msg::Id kClosedToUs = msg::game_closed_to_other_user;
#endif

// A game whose loaded files could not be listed: refused, or failed while it starts or ends.
// A refusal keeps one code on every system; only its words say which system refused.
Finding unreadableVerdict(const GameProcessFacts& facts) {
    const std::string pid = std::to_string(facts.pid);
    if (facts.accessDenied)
        return Finding{msg::kCodes[msg::game_closed_to_us], say(kClosedToUs, {{"pid", pid}})};
    return finding(msg::game_unreadable, {{"pid", pid}});
}

// The verdict on a game whose loaded files were listed.
Finding verdictOn(const GameProcessReport& game, const LoadedModule* loader, bool wine) {
    const std::string pid = std::to_string(game.pid);
    // A loaded plug-in settles the verdict before the loader is considered. pluginPath is
    // dereferenced below without a check, which relies on judgeProcess setting it together with
    // plugin.
    if (game.plugin) {
        if (!game.thisFolder) {
            return finding(msg::game_elsewhere_loaded, {{"pid", pid}, {"folder", game.folder}});
        }
        if (game.pluginNewerThanGame) return finding(msg::game_plugin_older, {{"pid", pid}});
        return finding(msg::game_plugin_loaded, {{"pid", pid}, {"path", *game.pluginPath}});
    }
    if (!game.thisFolder) {
        return finding(msg::game_elsewhere_not_loaded, {{"pid", pid}, {"folder", game.folder}});
    }
    if (loader && loader->folder != ModuleFolder::Game) {
        Finding verdict =
            finding(loader->folder == ModuleFolder::System ? msg::game_loader_from_system
                                                           : msg::game_loader_from_elsewhere,
                    {{"pid", pid}, {"loader", loader->name}, {"path", loader->path}});
        // Only the text grows by the launch option; the finding keeps its code.
        if (wine) {
            verdict.text = sentences(
                verdict.text,
                say(msg::game_wine_override, {{"option", wineOverrideFor(loader->name)}}));
        }
        return verdict;
    }
    // From here the checks follow the loading chain, loader first and then script host, so the
    // earliest broken link is named. A plug-in newer than the process comes next, as it explains
    // why nothing was loaded.
    if (!loader) return finding(msg::game_no_loader_loaded, {{"pid", pid}});
    if (!game.scriptHost) return finding(msg::game_no_script_host_loaded, {{"pid", pid}});
    if (game.pluginNewerThanGame) return finding(msg::game_plugin_copied_later, {{"pid", pid}});
    return finding(msg::game_plugin_not_loaded, {{"pid", pid}, {"loader", loader->name}});
}

GameProcessReport judgeProcess(const GameProcessFacts& facts,
                               const std::vector<std::string>& folderLoaders, bool wine) {
    GameProcessReport game;
    game.pid = facts.pid;
    game.folder = facts.folder;
    game.thisFolder = facts.thisFolder;
    game.readable = facts.readable;
    game.pluginNewerThanGame = facts.pluginNewerThanGame;
    // Without a module list the search would find nothing, so scriptHost, loader and plugin keep
    // their defaults; false there means unknown, not absent.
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
    // Comes last because verdictOn reads the script host and plug-in fields set above.
    game.verdict = verdictOn(game, loader, wine);
    return game;
}

}  // namespace

std::string wineOverrideFor(const std::string& loader) {
    // Cuts at the last dot: "Version.DLL" gives "Version", then "version" once lowered. A name
    // without a dot is kept whole.
    std::string stem = loader.substr(0, loader.rfind('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), lowerAscii);
    return "WINEDLLOVERRIDES=\"" + stem + "=n,b\" %command%";
}

bool gameNeedsAction(const GameReport& game) {
    // One process that falls short is enough, even beside a good one. An empty list gives false,
    // which covers a game that is not running or was not looked for.
    return std::any_of(game.processes.begin(), game.processes.end(),
                       [](const GameProcessReport& process) {
                           return !(process.readable && process.plugin && process.thisFolder &&
                                    !process.pluginNewerThanGame);
                       });
}

GameReport judgeGame(const GameFacts& facts, const std::vector<std::string>& folderLoaders) {
    GameReport report;
    report.checked = facts.checked;
    // Leaves the summary empty, so a game not looked for is not reported as not running.
    if (!facts.checked) return report;
    report.running = !facts.processes.empty();
    for (const GameProcessFacts& process : facts.processes) {
        report.processes.push_back(judgeProcess(process, folderLoaders, facts.wine));
    }
    if (!report.running) report.summary = say(msg::game_not_running);
    return report;
}

}  // namespace companion
