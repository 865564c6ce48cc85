// The running game's verdict, from plain facts: each situation a player meets, one row.
#include "companion/running/game_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using companion::GameProcessFacts;
using companion::GameProcessReport;
using companion::LoadedModule;
using companion::ModuleFolder;

// Must stay the first of these constants: objects in one source file are initialised in the order
// they are defined, and the game-folder paths below are built from this string.
const std::string kGame = "C:\\Games\\RDR2";
const LoadedModule kHost{"ScriptHookRDR2.dll", kGame + "\\ScriptHookRDR2.dll", ModuleFolder::Game};
const LoadedModule kLoader{"dinput8.dll", kGame + "\\dinput8.dll", ModuleFolder::Game};
// Has the same file name as kLoader, so a name alone cannot tell the two apart. The rows that use
// it check that the verdict goes by the folder a module was loaded from.
const LoadedModule kSystemLoader{"dinput8.dll", "C:\\windows\\system32\\dinput8.dll",
                                 ModuleFolder::System};
// The name is in capitals on purpose. One row lists the folder's loader as "version.dll" and still
// expects this module to match, to be reported as "VERSION.dll", and to be worded as "version" in
// the launch option.
const LoadedModule kSystemVersion{"VERSION.dll", "C:\\windows\\system32\\VERSION.dll",
                                  ModuleFolder::System};
// judged() takes its expected pluginPath from here, so the plug-in's path has to be changed in
// this one place.
const LoadedModule kPlugin{"Dwindler.asi", kGame + "\\Dwindler.asi", ModuleFolder::Game};
const LoadedModule kKernel{"KERNEL32.dll", "C:\\windows\\system32\\KERNEL32.dll",
                           ModuleFolder::System};

// Builds the facts of one readable process. With thisFolder false, just the process folder moves
// to D:\Other\RDR2; the modules keep their paths under kGame, so the other-folder rows show that
// the verdict quotes the process folder, not a module's path.
GameProcessFacts running(std::vector<LoadedModule> modules, bool thisFolder = true,
                         bool newer = false) {
    GameProcessFacts facts;
    facts.pid = 4242;
    facts.folder = thisFolder ? kGame : "D:\\Other\\RDR2";
    facts.thisFolder = thisFolder;
    facts.readable = true;
    facts.modules = std::move(modules);
    facts.pluginNewerThanGame = newer;
    return facts;
}

// The counterpart of running(): the process number and both folder names must stay the same in the
// two, or each row would fail on a field it is not about. The verdict's code is left empty here
// and filled in by the test.
GameProcessReport judged(std::optional<std::string> loader, std::optional<std::string> folder,
                         bool host, bool plugin, std::string verdict, bool thisFolder = true,
                         bool newer = false) {
    GameProcessReport report;
    report.pid = 4242;
    report.folder = thisFolder ? kGame : "D:\\Other\\RDR2";
    report.thisFolder = thisFolder;
    report.readable = true;
    report.scriptHost = host;
    report.loader = std::move(loader);
    report.loaderFolder = std::move(folder);
    report.plugin = plugin;
    // Without the plug-in the path stays at its default, and since whole reports are compared, a
    // path reported for a plug-in that is not loaded fails the row.
    if (plugin) report.pluginPath = kPlugin.path;
    report.pluginNewerThanGame = newer;
    report.verdict.text = std::move(verdict);
    return report;
}

// One row: what is known of a single process, whether it runs under Wine, and the loaders lying in
// the game folder, against the whole report expected from them.
struct GameCase {
    const char* name;
    GameProcessFacts facts;
    bool wine;
    // Becomes the second argument of judgeGame. These names choose which loaded module is taken
    // for the loader; with an empty list dinput8.dll is still looked for.
    std::vector<std::string> folderLoaders;
    GameProcessReport expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GameCase. Without it a failing row would be printed as a dump of its raw bytes.
void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

// Defined before the table because two rows join it into their sentences while the table is being
// initialised. The version.dll row spells out its own option, since the part before =n,b follows
// the loader's name.
const std::string kSteamOption = "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%";

// Several rows have more than one thing wrong, and so fix which finding wins: another folder comes
// before a loaded plug-in, then a loader from outside the game folder, then a missing script host,
// then a missing plug-in. For example, LoaderFromTheSystemUnderWine lacks the script host too, yet
// its sentence speaks of the loader.
const GameCase kGameCases[] = {
    {"PluginLoaded",
     running({kKernel, kLoader, kHost, kPlugin}),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "game", true, true,
            "Dwindler.asi is loaded in the running game (process 4242), from "
            "C:\\Games\\RDR2\\Dwindler.asi.")},
    {"PluginLoadedButCopiedSince",
     running({kLoader, kHost, kPlugin}, true, true),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "game", true, true,
            "Dwindler.asi is loaded in the running game (process 4242), but the Dwindler.asi "
            "here is newer than the game: it was copied after the game started, so the game "
            "still runs the one it loaded. Restart the game.",
            true, true)},
    {"OtherFolderWithPlugin",
     running({kLoader, kHost, kPlugin}, false),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "game", true, true,
            "The running game (process 4242) runs from another folder, D:\\Other\\RDR2, and "
            "Dwindler.asi is loaded in it from there: this folder is not the one it uses, so "
            "edit the Dwindler.ini in D:\\Other\\RDR2.",
            false)},
    {"OtherFolderWithoutPlugin",
     running({kKernel}, false),
     false,
     {"dinput8.dll"},
     judged(std::nullopt, std::nullopt, false, false,
            "The running game (process 4242) runs from another folder, D:\\Other\\RDR2, not "
            "this one: install Dwindler there, or run dwindler-check in that folder.",
            false)},
    {"LoaderFromTheSystemUnderWine",
     running({kKernel, kSystemLoader}),
     true,
     {"dinput8.dll"},
     judged("dinput8.dll", "system", false, false,
            "The running game (process 4242) loaded dinput8.dll from the system folder "
            "(C:\\windows\\system32\\dinput8.dll), not the .asi loader in the game folder, so it "
            "loads no .asi plug-in. Under Wine or Proton, make the game use the one in its "
            "folder: set the Steam launch option " +
                kSteamOption + " and restart the game.")},
    {"LoaderFromTheSystemOnWindows",
     running({kSystemLoader}),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "system", false, false,
            "The running game (process 4242) loaded dinput8.dll from the system folder "
            "(C:\\windows\\system32\\dinput8.dll), not the .asi loader in the game folder, so it "
            "loads no .asi plug-in.")},
    {"GeneralPurposeLoaderFromTheSystemUnderWine",
     running({kSystemVersion, kSystemLoader}),
     true,
     {"version.dll"},
     judged("VERSION.dll", "system", false, false,
            "The running game (process 4242) loaded VERSION.dll from the system folder "
            "(C:\\windows\\system32\\VERSION.dll), not the .asi loader in the game folder, so it "
            "loads no .asi plug-in. Under Wine or Proton, make the game use the one in its "
            "folder: set the Steam launch option WINEDLLOVERRIDES=\"version=n,b\" %command% and "
            "restart the game.")},
    {"LoaderFromElsewhere",
     running({{"dinput8.dll", "E:\\mods\\dinput8.dll", ModuleFolder::Other}}),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "other", false, false,
            "The running game (process 4242) loaded dinput8.dll from E:\\mods\\dinput8.dll, not "
            "the .asi loader in the game folder, so it loads no .asi plug-in.")},
    {"GameFolderLoaderWinsOverTheSystemOne",
     running({kSystemVersion, kLoader, kHost}),
     false,
     {"dinput8.dll", "version.dll"},
     judged("dinput8.dll", "game", true, false,
            "Dwindler.asi is not loaded in the running game (process 4242), though the script "
            "host and dinput8.dll are: restart the game, and if it is still not loaded, see the "
            "install findings.")},
    // The folder's loaders in any order: the one loaded from the game folder is the loader.
    {"GameFolderLoaderWinsWhateverTheOrder",
     running({kSystemVersion, kLoader, kHost}),
     false,
     {"version.dll", "dinput8.dll"},
     judged("dinput8.dll", "game", true, false,
            "Dwindler.asi is not loaded in the running game (process 4242), though the script "
            "host and dinput8.dll are: restart the game, and if it is still not loaded, see the "
            "install findings.")},
    // With no loader in the folder, the script host's own dinput8.dll is the one looked for.
    {"NoLoaderInTheFolderButTheSystemDinput8",
     running({kSystemVersion, kSystemLoader, kHost}),
     true,
     {},
     judged("dinput8.dll", "system", true, false,
            "The running game (process 4242) loaded dinput8.dll from the system folder "
            "(C:\\windows\\system32\\dinput8.dll), not the .asi loader in the game folder, so it "
            "loads no .asi plug-in. Under Wine or Proton, make the game use the one in its "
            "folder: set the Steam launch option " +
                kSteamOption + " and restart the game.")},
    {"NoLoader",
     running({kKernel, kHost}),
     false,
     {},
     judged(std::nullopt, std::nullopt, true, false,
            "The running game (process 4242) has loaded no .asi loader, so Dwindler.asi is not "
            "loaded: if the loader was copied after the game started, restart the game.")},
    {"NoScriptHost",
     running({kLoader}),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "game", false, false,
            "The running game (process 4242) has not loaded the script host ScriptHookRDR2.dll, "
            "so Dwindler.asi is not loaded: if the script host was copied after the game "
            "started, restart the game.")},
    {"PluginCopiedAfterTheGameStarted",
     running({kLoader, kHost}, true, true),
     false,
     {"dinput8.dll"},
     judged("dinput8.dll", "game", true, false,
            "Dwindler.asi is not loaded in the running game (process 4242): it was copied after "
            "the game started. Restart the game.",
            true, true)},
};

class GameVerdict : public ::testing::TestWithParam<GameCase> {};

// Runs each row as the sole process of a game that was looked for, then compares first the
// sentence and after it the whole report, so that a field the sentence does not mention is checked
// as well.
TEST_P(GameVerdict, TellsThePlayerWhatRuns) {
    companion::GameFacts facts;
    // Needed for a verdict: facts that were not checked give an empty report, as the last test of
    // this file shows.
    facts.checked = true;
    facts.wine = GetParam().wine;
    facts.processes = {GetParam().facts};
    const companion::GameReport report = companion::judgeGame(facts, GetParam().folderLoaders);
    EXPECT_TRUE(report.running);
    // The summary is the line for when no game runs. With a process found, what there is to say
    // stands in that process's own verdict.
    EXPECT_EQ(report.summary, "");
    // An assertion that ends the test, because front() on an empty vector is undefined behaviour.
    ASSERT_EQ(report.processes.size(), 1u);
    const GameProcessReport& got = report.processes.front();
    EXPECT_EQ(got.verdict.text, GetParam().expected.verdict.text);
    // The code goes with the sentence: each comes from one message of the catalogue.
    GameProcessReport expected = GetParam().expected;
    // Copying the code from the result takes it out of the comparison below, so these rows do not
    // pin any code. The codes of the two unreadable cases are pinned by UnreadableGame.
    expected.verdict.code = got.verdict.code;
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Situations, GameVerdict, ::testing::ValuesIn(kGameCases),
                         test_support::CaseName{});

// A process that is known to run but could not be looked into. The accessDenied flag alone decides
// between the two explanations.
struct UnreadableCase {
    const char* name;
    bool accessDenied;
    // Checked word for word, unlike in GameVerdict, so changing one of these codes needs a change
    // here too.
    std::string code;
    std::string verdict;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableGame : public ::testing::TestWithParam<UnreadableCase> {};

// Sets just the process number and the flag, and leaves readable at its default, where running()
// sets it to true.
TEST_P(UnreadableGame, SaysWhyItCannotTell) {
    companion::GameFacts facts;
    facts.checked = true;
    GameProcessFacts process;
    process.pid = 99;
    process.accessDenied = GetParam().accessDenied;
    facts.processes = {process};
    // A loader is listed for the folder although the process has no module list. The expected
    // report has no loader, so the listed name must not be passed off as one that the game loaded.
    const companion::GameReport report = companion::judgeGame(facts, {"dinput8.dll"});
    ASSERT_EQ(report.processes.size(), 1u);
    // Starts from a default report and sets two fields, which demands that nothing else is filled
    // in for a process that could not be read.
    GameProcessReport expected;
    expected.pid = 99;
    expected.verdict = {GetParam().code, GetParam().verdict};
    EXPECT_EQ(report.processes.front(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Processes, UnreadableGame,
    ::testing::Values(
        // On Linux another user's game is closed to us; the code is the one Windows gives.
        UnreadableCase{"AccessDenied", true, "game-closed-to-us",
                       "RDR2.exe is running (process 99), but Linux does not let this program "
                       "look into it, probably because the game runs as another user: run "
                       "dwindler-check as the user who started the game to see whether "
                       "Dwindler.asi is loaded."},
        UnreadableCase{"ModuleListFailed", false, "game-unreadable",
                       "RDR2.exe is running (process 99), but its list of loaded files could not "
                       "be read (it may be starting or closing): run dwindler-check again in a "
                       "moment."}),
    test_support::CaseName{});

// Keeps two states apart: a search that found no game says so in the summary, while a search that
// was not made gives a report equal to a default one, with no sentence at all.
TEST(GameVerdictWhole, NoGameIsOneLineAndNotCheckedIsNothing) {
    companion::GameFacts none;
    none.checked = true;
    const companion::GameReport report = companion::judgeGame(none, {});
    EXPECT_TRUE(report.checked);
    EXPECT_FALSE(report.running);
    EXPECT_EQ(report.summary, "RDR2.exe is not running.");
    EXPECT_TRUE(report.processes.empty());
    EXPECT_EQ(companion::judgeGame(companion::GameFacts{}, {}), companion::GameReport{});
}

}  // namespace
