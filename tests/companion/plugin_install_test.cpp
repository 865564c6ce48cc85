// Installing, updating and removing the plug-in in a game folder: the bytes each folder holds
// afterwards and the one sentence said, for a release folder and a game folder laid out fresh.
#include "companion/install/plugin_install.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/pe_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using companion::PluginNeed;

// Gives the bytes of a PE image whose version is 0.minor.0.0, so pluginOf(9) reads as 0.9.0.0. The
// tests compare whole files against a fresh call, which needs the same minor to give the same
// bytes each time.
std::string pluginOf(std::uint16_t minor) {
    testing_pe::PeShape shape;
    shape.version = {0, minor, 0, 0};
    return testing_pe::peBytes(shape);
}

// The two settings texts differ, so comparing bytes tells which of them a folder holds after a
// change.
const std::string kReleaseIni = "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6\r\n";
// Has no Enabled line and ends in a remark of the player's own: a merge with the release's text,
// or a rewrite that dropped the remark, would show as changed bytes.
const std::string kPlayersIni = "[SETTINGS]\r\nPedScaleMale=0.25 ; mine\r\n";

class Folders {
  public:
    Folders() {
        put("release/Dwindler.asi", pluginOf(9));
        put("release/Dwindler.ini", kReleaseIni);
        put("game/RDR2.exe", testing_pe::peBytes({}));
    }
    fs::path path(const std::string& relative) const { return folder_.path() / relative; }
    // Makes missing parent folders and replaces a file that is there already. It is const because
    // it changes the disk and not the object, which lets the prepare functions call it through a
    // const Folders&. The stream is a temporary, closed at the end of its statement, so the bytes
    // are written out before the next step reads them.
    void put(const std::string& relative, const std::string& bytes) const {
        fs::create_directories(path(relative).parent_path());
        std::ofstream(path(relative), std::ios::binary) << bytes;
    }
    // A missing file gives nullopt and an empty one gives "", so a test can tell "not there" from
    // "there but empty". Binary mode keeps the \r\n of the settings as it is.
    std::optional<std::string> bytesOf(const std::string& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Counts the direct entries, folders included, without going deeper; a temporary copy left
    // behind raises the count.
    std::size_t filesIn(const std::string& relative) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path(relative)), {}));
    }
    std::string shown(const std::string& relative) const { return path(relative).string(); }

  private:
    test_support::TempFolder folder_;
};

// A game running from the game folder with the plug-in loaded.
companion::GameReport loadedHere() {
    companion::GameReport running;
    // Both flags are set: the processes were looked at, and the game was among them.
    running.checked = running.running = true;
    companion::GameProcessReport process;
    process.thisFolder = process.readable = process.plugin = true;
    running.processes.push_back(process);
    return running;
}

// The same game run from another folder: the plug-in it loaded is not this folder's.
companion::GameReport loadedElsewhere() {
    companion::GameReport running = loadedHere();
    // The plugin flag stays true, so a check that asked only whether some game has the plug-in
    // loaded would wrongly refuse the install.
    running.processes[0].thisFolder = false;
    return running;
}

// A function, though it only returns an empty report, so that a row can point to it as it does to
// loadedHere.
companion::GameReport notRunning() { return {}; }

// One install: prepare alters the fresh folders, running gives the report of the game's processes,
// and the rest is what must come of it. The lambdas in the rows capture nothing, which is what
// lets them become plain function pointers. A nullopt in pluginAfter or settingsAfter means the
// file must not be there at all.
struct InstallCase {
    const char* name;
    void (*prepare)(const Folders&);
    companion::GameReport (*running)();
    bool done;
    std::string sentence;  // with GAME for the game folder, RELEASE for the release folder
    std::optional<std::string> pluginAfter;
    std::optional<std::string> settingsAfter;
};

// gtest finds this through the type of its argument, so it has to stay in the same namespace as
// InstallCase.
void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

// Puts the real folder paths, known only once the test runs, in place of the marks. The search
// minds case: in "RDR2.exe is running with Dwindler.asi loaded from GAME: close the game first"
// only GAME is replaced, and "The release's" is left alone.
std::string withFolders(std::string text, const Folders& folders) {
    for (const auto& [mark, folder] : {std::pair{"GAME", "game"}, {"RELEASE", "release"}}) {
        // The loop has no step of its own: each turn searches again from the start, and it ends
        // when no mark is left, so a sentence may hold a mark more than once.
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, std::string(mark).size(), folders.shown(folder));
        }
    }
    return text;
}

// The rows are built at program start and copy kReleaseIni and kPlayersIni, so those two must stay
// defined above this table: within one source file such objects are set up in the order they are
// written.
const InstallCase kInstallCases[] = {
    {"IntoAnEmptyGameFolder", [](const Folders&) {}, notRunning, true,
     "Dwindler.asi 0.9.0.0 is installed in GAME. The release's Dwindler.ini is copied with it.",
     pluginOf(9), kReleaseIni},
    {"ThePlayersSettingsAreKept", [](const Folders& f) { f.put("game/Dwindler.ini", kPlayersIni); },
     notRunning, true,
     "Dwindler.asi 0.9.0.0 is installed in GAME. Its Dwindler.ini is kept as it was.", pluginOf(9),
     kPlayersIni},
    {"AnOlderPluginIsReplaced",
     [](const Folders& f) {
         f.put("game/Dwindler.asi", pluginOf(8));
         f.put("game/Dwindler.ini", kPlayersIni);
     },
     notRunning, true,
     "Dwindler.asi in GAME is updated from 0.8.0.0 to 0.9.0.0. Its Dwindler.ini is kept as it was.",
     pluginOf(9), kPlayersIni},
    // Run twice: the same version is there already, and is said so, not "updated".
    {"TheSameVersionIsReplaced",
     [](const Folders& f) {
         // These are the very bytes the release holds, so the file afterwards looks the same
         // whether or not it was copied; the sentence is what tells this row from an update.
         f.put("game/Dwindler.asi", pluginOf(9));
         f.put("game/Dwindler.ini", kPlayersIni);
     },
     notRunning, true,
     "Dwindler.asi 0.9.0.0 was already in GAME: it is replaced by the same version. Its "
     "Dwindler.ini is kept as it was.",
     pluginOf(9), kPlayersIni},
    // What the old file was cannot be told: no version is made up for it.
    {"APluginWithoutAVersionIsReplaced",
     [](const Folders& f) {
         // Starts with the letters a PE image starts with, then stops long before any version
         // could follow.
         f.put("game/Dwindler.asi", "MZ cut short");
         f.put("game/Dwindler.ini", kPlayersIni);
     },
     notRunning, true, "Dwindler.asi in GAME is updated. Its Dwindler.ini is kept as it was.",
     pluginOf(9), kPlayersIni},
    // The game runs from another install, with its own copy loaded: this folder's is free.
    {"AllowedWhileTheGameRunsFromAnotherFolder",
     [](const Folders& f) { f.put("game/Dwindler.asi", pluginOf(8)); }, loadedElsewhere, true,
     "Dwindler.asi in GAME is updated from 0.8.0.0 to 0.9.0.0. The release's Dwindler.ini is "
     "copied with it.",
     pluginOf(9), kReleaseIni},
    {"NoSettingsInTheRelease", [](const Folders& f) { fs::remove(f.path("release/Dwindler.ini")); },
     notRunning, true,
     "Dwindler.asi 0.9.0.0 is installed in GAME. There was no Dwindler.ini to copy, so the plug-in "
     "uses its fallback set until one is made.",
     pluginOf(9), std::nullopt},
    // Dwindler.asi goes in, Dwindler.ini fails for a reason that is no refusal of rights (here
    // the name its temporary copy needs is taken by a folder; a full disk says so the same way).
    {"TheSettingsCannotBeCopied",
     [](const Folders& f) {
         // Writing a file inside makes put create the folder under the temporary copy's name, and
         // keeps that folder from being empty. The name holds the process id, so it is put
         // together when the row runs, in the process that also does the install.
         f.put("game/Dwindler.ini." + std::to_string(getpid()) + ".dwindler-tmp/taken", "");
     },
     notRunning, true,
     "Dwindler.asi 0.9.0.0 is installed in GAME. Dwindler.ini is not copied. Dwindler.ini could "
     "not be written, so nothing was changed: File exists.",
     pluginOf(9), std::nullopt},
    // Dwindler.asi itself fails for such a reason: the system's words, and nothing else is
    // copied.
    {"ThePluginCannotBeCopied",
     [](const Folders& f) {
         // The same obstacle one file earlier. The plug-in is copied first: when only the settings
         // fail, as in the row above, the install still counts as done, but here it does not and
         // Dwindler.ini is not copied either.
         f.put("game/Dwindler.asi." + std::to_string(getpid()) + ".dwindler-tmp/taken", "");
     },
     notRunning, false, "Dwindler.asi could not be written, so nothing was changed: File exists.",
     std::nullopt, std::nullopt},
    {"RefusedWhileTheGameHasItLoaded",
     [](const Folders& f) { f.put("game/Dwindler.asi", pluginOf(8)); }, loadedHere, false,
     "RDR2.exe is running with Dwindler.asi loaded from GAME: close the game first, then try "
     "again. Nothing was copied.",
     pluginOf(8), std::nullopt},
    {"RefusedOutsideAGameFolder", [](const Folders& f) { fs::remove(f.path("game/RDR2.exe")); },
     notRunning, false,
     "GAME does not hold RDR2.exe: name the game folder, the one that holds RDR2.exe. Nothing was "
     "copied.",
     std::nullopt, std::nullopt},
    {"RefusedWithoutAPluginBesideTheTools",
     [](const Folders& f) { fs::remove(f.path("release/Dwindler.asi")); }, notRunning, false,
     "There is no Dwindler.asi beside this program, in RELEASE: unpack the whole release ZIP and "
     "run it from there. Nothing was copied.",
     std::nullopt, std::nullopt},
};

// Holds nothing of its own. The rows run under the name Folders/Install, apart from the plain
// tests called Install further down, so a filter of Install.* alone misses the rows.
class Install : public testing::TestWithParam<InstallCase> {};

TEST_P(Install, LeavesTheFoldersAsSaid) {
    const InstallCase& c = GetParam();
    Folders folders;
    // Has to come before the install, which must find the folders as the row describes them.
    c.prepare(folders);
    const companion::PluginChange change =
        companion::installPlugin(folders.path("release"), folders.path("game"), c.running());
    EXPECT_EQ(change.done, c.done);
    // Holds for the failing rows too: neither a taken name, a loaded plug-in nor a wrong folder is
    // something more rights would cure.
    EXPECT_FALSE(change.needsAdministrator);
    EXPECT_EQ(change.sentence, withFolders(c.sentence, folders));
    EXPECT_EQ(folders.bytesOf("game/Dwindler.asi"), c.pluginAfter);
    EXPECT_EQ(folders.bytesOf("game/Dwindler.ini"), c.settingsAfter);
    // Installing copies and does not move, so the release keeps its settings. The one row that
    // deletes them beforehand is told by its name; renaming that row means changing the name here
    // as well.
    EXPECT_EQ(folders.bytesOf("release/Dwindler.ini").has_value(),
              std::string(c.name) != "NoSettingsInTheRelease");
    // Made by the window's elevated copy, the window says the same, from the exit status
    // alone; a release missing beside the window is its own to see first, and the system's
    // own words do not fit in an exit status.
    if (change.refusal != companion::ChangeRefusal::NoRelease) {
        // Turns the change into an exit status and back into a sentence; the true asks for the
        // wording of an install. A done row gives the fixed "is now in" sentence, even
        // TheSettingsCannotBeCopied, whose detail a status cannot carry. ThePluginCannotBeCopied
        // has the refusal Other and gives the general failure. RefusedOutsideAGameFolder gets its
        // own sentence back word for word, made again from the status and the folder.
        EXPECT_EQ(companion::elevatedSentence(companion::elevatedStatus(change), true,
                                              folders.path("game")),
                  c.done ? "Dwindler.asi is now in " + folders.shown("game") +
                               ", copied with administrator rights."
                  : change.refusal == companion::ChangeRefusal::Other
                      ? "Nothing was changed: the change with administrator rights failed."
                      : change.sentence);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, Install, testing::ValuesIn(kInstallCases),
                         test_support::CaseName{});

// The existing file is found whatever the case of its name and is written under the spelling it
// has. On a file system that minds case, writing to "Dwindler.asi" instead would leave two
// plug-ins side by side, the old one still at 0.7.0.0.
TEST(Install, APluginNamedInAnotherCaseIsReplacedWhereItIs) {
    Folders folders;
    folders.put("game/dwindler.ASI", pluginOf(7));
    const companion::PluginChange change =
        companion::installPlugin(folders.path("release"), folders.path("game"), {});
    EXPECT_TRUE(change.done);
    EXPECT_EQ(folders.bytesOf("game/dwindler.ASI"), pluginOf(9));
    EXPECT_FALSE(folders.bytesOf("game/Dwindler.asi"));
    EXPECT_EQ(folders.filesIn("game"), 3u);  // RDR2.exe, the plug-in, Dwindler.ini: no temporary
}

// Source and target are one folder. This counts as done, since the plug-in is where it should be,
// and nothing is said or made of the settings that folder lacks.
TEST(Install, FromTheGameFolderItselfCopiesNothing) {
    Folders folders;
    folders.put("game/Dwindler.asi", pluginOf(9));
    const companion::PluginChange change =
        companion::installPlugin(folders.path("game"), folders.path("game"), {});
    EXPECT_TRUE(change.done);
    EXPECT_EQ(change.sentence, "Dwindler.asi in " + folders.shown("game") +
                                   " is the one beside this program: there is nothing to copy.");
    EXPECT_FALSE(folders.bytesOf("game/Dwindler.ini"));
}

// A folder the system will not let this program write in (on Windows, C:\Program Files without
// administrator rights): made immutable, which even root cannot write in.
class ProtectedGameFolder : public testing::Test {
  protected:
    // The files go in before the flag is set, as no file can be created in the folder afterwards.
    // When chattr fails, command_ is emptied so that TearDown, which gtest runs even after a skip
    // here, has nothing to undo.
    void SetUp() override {
        folders_.put("game/Dwindler.asi", pluginOf(8));
        folders_.put("game/Dwindler.ini", kPlayersIni);
        command_ = "chattr +i '" + folders_.shown("game") + "' 2>/dev/null";
        if (std::system(command_.c_str()) != 0) {
            command_.clear();
            GTEST_SKIP() << "this file system cannot make a folder immutable";
        }
        // From here on command_ is the command that lifts the flag. The first "+i" is chattr's own
        // argument, as the path comes after it.
        command_.replace(command_.find("+i"), 2, "-i");
    }
    // Runs before folders_ is destroyed, which matters because files cannot be deleted from a
    // folder that is still immutable.
    void TearDown() override {
        if (!command_.empty()) {
            ASSERT_EQ(std::system(command_.c_str()), 0);
        }
    }
    // What both tests expect: a refusal that asks for an administrator, the same first sentence,
    // and both files byte for byte as SetUp left them. Only the closing sentence, passed as
    // nothing, differs.
    void expectUntouched(const companion::PluginChange& change, const char* nothing) {
        EXPECT_FALSE(change.done);
        EXPECT_TRUE(change.needsAdministrator);
        EXPECT_EQ(change.sentence, "Only an administrator may change files in " +
                                       folders_.shown("game") +
                                       " (Windows protects such folders). " + nothing);
        EXPECT_EQ(folders_.bytesOf("game/Dwindler.asi"), pluginOf(8));
        EXPECT_EQ(folders_.bytesOf("game/Dwindler.ini"), kPlayersIni);
    }
    Folders folders_;
    // Empty when no flag is set; otherwise, once SetUp is through, the command that lifts it.
    std::string command_;
};

// An immutable folder bars new, renamed and deleted entries, but not writing into a file already
// there. The refusal expected here therefore also shows that the old plug-in is not overwritten in
// place.
TEST_F(ProtectedGameFolder, InstallAsksForAnAdministrator) {
    expectUntouched(companion::installPlugin(folders_.path("release"), folders_.path("game"), {}),
                    "Nothing was copied.");
}

TEST_F(ProtectedGameFolder, RemoveAsksForAnAdministrator) {
    expectUntouched(companion::removePlugin(folders_.path("game"), true, {}),
                    "Nothing was removed.");
}

// Dwindler.asi can go but Dwindler.ini cannot (immutable, which even root cannot delete): the
// sentence says what went and what stayed.
TEST(Remove, SaysWhatWentWhenTheSettingsCannotGo) {
    Folders folders;
    folders.put("game/Dwindler.asi", pluginOf(9));
    folders.put("game/Dwindler.ini", kPlayersIni);
    // Only the settings file gets the flag; the folder stays writable, so the plug-in can still be
    // deleted.
    std::string command = "chattr +i '" + folders.shown("game/Dwindler.ini") + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        GTEST_SKIP() << "this file system cannot make a file immutable";
    }
    const companion::PluginChange change = companion::removePlugin(folders.path("game"), true, {});
    // The flag is lifted straight after the call and before the checks, so that the file can be
    // deleted with the temporary folder whatever the checks find.
    command.replace(command.find("+i"), 2, "-i");
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Half a removal is not done, though the plug-in is gone: the request covered both files.
    EXPECT_FALSE(change.done);
    EXPECT_TRUE(change.needsAdministrator);
    EXPECT_EQ(change.sentence, "Dwindler.asi is removed from " + folders.shown("game") +
                                   ", but Dwindler.ini is not: only an administrator may delete "
                                   "it (Windows protects such folders).");
    EXPECT_FALSE(folders.bytesOf("game/Dwindler.asi"));
    EXPECT_EQ(folders.bytesOf("game/Dwindler.ini"), kPlayersIni);
}

// The flags plugin and settings say what the game folder holds, settingsToo is what the caller
// asks for, and loaded says whether the game runs from there with the plug-in in use.
struct RemoveCase {
    const char* name;
    bool plugin, settings, settingsToo, loaded;
    bool done;
    std::string sentence;
};

void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.name; }

// Two rows start without a plug-in and part on the request: with settingsToo the settings are
// deleted and the sentence says so, without it they stay and there is "nothing to remove". Both
// count as done, as the folder ends up as asked.
const RemoveCase kRemoveCases[] = {
    {"KeepsTheSettings", true, true, false, false, true,
     "Dwindler.asi is removed from GAME; Dwindler.ini is kept."},
    {"SettingsToo", true, true, true, false, true,
     "Dwindler.asi and Dwindler.ini are removed from GAME."},
    {"NoSettingsToKeep", true, false, false, false, true, "Dwindler.asi is removed from GAME."},
    {"OnlySettingsLeft", false, true, true, false, true,
     "Dwindler.ini is removed from GAME; there was no Dwindler.asi."},
    {"NothingThere", false, true, false, false, true,
     "There is no Dwindler.asi in GAME: nothing to remove."},
    {"RefusedWhileLoaded", true, true, true, true, false,
     "RDR2.exe is running with Dwindler.asi loaded from GAME: close the game first, then try "
     "again. "
     "Nothing was removed."},
};

class Remove : public testing::TestWithParam<RemoveCase> {};

TEST_P(Remove, LeavesTheFolderAsSaid) {
    const RemoveCase& c = GetParam();
    Folders folders;
    if (c.plugin) folders.put("game/Dwindler.asi", pluginOf(9));
    if (c.settings) folders.put("game/Dwindler.ini", kPlayersIni);
    const companion::PluginChange change = companion::removePlugin(
        folders.path("game"), c.settingsToo, c.loaded ? loadedHere() : companion::GameReport{});
    EXPECT_EQ(change.done, c.done);
    EXPECT_EQ(change.sentence, withFolders(c.sentence, folders));
    const bool pluginStays = c.plugin && !c.done;
    // The settings outlive a refusal, or a removal that did not ask for them. KeepsTheSettings is
    // done with settingsToo false, so they stay; SettingsToo is done with it true, so they go;
    // RefusedWhileLoaded is not done, so they stay although they were asked for.
    const bool settingsStay = c.settings && (!c.done || !c.settingsToo);
    EXPECT_EQ(folders.bytesOf("game/Dwindler.asi").has_value(), pluginStays);
    EXPECT_EQ(folders.bytesOf("game/Dwindler.ini"),
              settingsStay ? std::optional(kPlayersIni) : std::nullopt);
    EXPECT_TRUE(folders.bytesOf("game/RDR2.exe"));
    // Only a refusal is compared, as its sentence can be made again from the status; the false
    // asks for the wording of a removal.
    if (!c.done) {
        EXPECT_EQ(companion::elevatedSentence(companion::elevatedStatus(change), false,
                                              folders.path("game")),
                  change.sentence);
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, Remove, testing::ValuesIn(kRemoveCases),
                         test_support::CaseName{});

// A file the system will not delete for a reason other than rights, as a file another program
// holds open is on Windows: here a mount point ("Device or resource busy"), the file bound over
// itself in a mount namespace of this test process's own, which goes with the process.
// The kernel ignores the file system type of these two calls; it is named all the same, as a
// null one reads to valgrind as a bad pointer.
bool mountedOverItself(const fs::path& file) {
    // Static, so the process leaves the shared namespace once and later calls reuse the answer.
    // The order matters: only after unshare has worked is the whole mount tree made private, which
    // keeps the mounts below from spreading to the rest of the system. Without the rights for it
    // this is false, and the caller skips its test.
    static const bool ownNamespace =
        unshare(CLONE_NEWNS) == 0 && mount("none", "/", "none", MS_REC | MS_PRIVATE, nullptr) == 0;
    // Binding a file over itself leaves its path and bytes as they were but makes it a mount
    // point, which the kernel refuses to unlink.
    return ownNamespace && mount(file.c_str(), file.c_str(), "none", MS_BIND, nullptr) == 0;
}

// Both files are always there and both are asked to go; busy names the one that cannot. No field
// is needed for the settings, which stay in either row.
struct RemoveFailureCase {
    const char* name;
    const char* busy;
    std::string sentence;
    bool pluginStays;
};

void PrintTo(const RemoveFailureCase& c, std::ostream* out) { *out << c.name; }

// The system's words, and no call for an administrator, who could do no better.
const RemoveFailureCase kRemoveFailureCases[] = {
    {"TheSettingsStay", "game/Dwindler.ini",
     "Dwindler.asi is removed from GAME, but Dwindler.ini is not: Device or resource busy.", false},
    {"ThePluginStays", "game/Dwindler.asi",
     "Dwindler.asi could not be removed from GAME: Device or resource busy. Nothing was removed.",
     true},
};

class RemoveFailure : public testing::TestWithParam<RemoveFailureCase> {};

TEST_P(RemoveFailure, SaysTheSystemsReason) {
    const RemoveFailureCase& c = GetParam();
    Folders folders;
    folders.put("game/Dwindler.asi", pluginOf(9));
    folders.put("game/Dwindler.ini", kPlayersIni);
    if (!mountedOverItself(folders.path(c.busy))) {
        GTEST_SKIP() << "this test may not mount a file over another";
    }
    const companion::PluginChange change = companion::removePlugin(folders.path("game"), true, {});
    // Undone before the checks, since a file that is still a mount point could not be deleted with
    // the temporary folder.
    ASSERT_EQ(umount(folders.path(c.busy).c_str()), 0);
    EXPECT_FALSE(change.done);
    EXPECT_FALSE(change.needsAdministrator);
    EXPECT_EQ(change.refusal, companion::ChangeRefusal::Other);
    EXPECT_EQ(change.sentence, withFolders(c.sentence, folders));
    EXPECT_EQ(folders.bytesOf("game/Dwindler.asi").has_value(), c.pluginStays);
    // They stay for a different reason in each row: in TheSettingsStay they are the busy file, in
    // ThePluginStays the removal stops at the plug-in and does not go on to them.
    EXPECT_EQ(folders.bytesOf("game/Dwindler.ini"), kPlayersIni);
    EXPECT_EQ(
        companion::elevatedSentence(companion::elevatedStatus(change), false, folders.path("game")),
        "Nothing was changed: the change with administrator rights failed.");
}

INSTANTIATE_TEST_SUITE_P(Folders, RemoveFailure, testing::ValuesIn(kRemoveFailureCases),
                         test_support::CaseName{});

// The elevated copy tells the window its reason by exit status alone: each reason its own
// status, none of them 0 (done), 1 (the runtime's for a crash) or the usage status, and each
// read back as the same reason; any other status is a failure without a reason.
TEST(ElevatedStatus, CarriesEachReasonThere) {
    using companion::ChangeRefusal;
    // Collects the statuses seen so far; insert reports false when a second reason gives the same
    // one.
    std::set<int> statuses;
    // Written out by hand, so a reason added to ChangeRefusal is checked only once it is listed
    // here. None is left out because it goes with a change that is done, tested below.
    for (ChangeRefusal why :
         {ChangeRefusal::GameRunning, ChangeRefusal::NotGameFolder, ChangeRefusal::Administrator,
          ChangeRefusal::NoRelease, ChangeRefusal::Other}) {
        companion::PluginChange change;
        change.refusal = why;
        const int status = companion::elevatedStatus(change);
        EXPECT_TRUE(statuses.insert(status).second) << status;
        EXPECT_NE(status, 0);
        EXPECT_NE(status, 1);
        EXPECT_NE(status, companion::kElevatedUsageStatus);
        EXPECT_EQ(companion::refusalOfStatus(status), why) << status;
    }
    companion::PluginChange done;
    done.done = true;
    EXPECT_EQ(companion::elevatedStatus(done), 0);
    EXPECT_EQ(companion::refusalOfStatus(0), ChangeRefusal::None);
    // Statuses that belong to no reason, a negative one among them. Giving 7 to a new reason would
    // make this loop fail.
    for (int status : {1, 7, companion::kElevatedUsageStatus, -1073741819}) {
        EXPECT_EQ(companion::refusalOfStatus(status), ChangeRefusal::Other) << status;
    }
}

// The release folder holds both files, so there is something to delete; the lack of RDR2.exe alone
// must stop it. This keeps a mistyped folder from losing its files.
TEST(Remove, RefusedOutsideAGameFolder) {
    Folders folders;
    folders.put("release/Dwindler.asi", pluginOf(9));
    const companion::PluginChange change =
        companion::removePlugin(folders.path("release"), true, {});
    EXPECT_FALSE(change.done);
    EXPECT_EQ(change.sentence, folders.shown("release") +
                                   " does not hold RDR2.exe: name the game folder, the one that "
                                   "holds RDR2.exe. Nothing was removed.");
    EXPECT_TRUE(folders.bytesOf("release/Dwindler.asi"));
    EXPECT_TRUE(folders.bytesOf("release/Dwindler.ini"));
    EXPECT_EQ(companion::elevatedSentence(companion::elevatedStatus(change), false,
                                          folders.path("release")),
              change.sentence);
}

// An empty had means no plug-in when plugin is false, and one whose version cannot be read when it
// is true. In the same way besideExists with an empty beside is a file without a readable version.
// An empty pluginFolder stands for the game folder itself.
struct NeedCase {
    const char* name;
    bool plugin;
    const char* pluginFolder;
    std::optional<std::array<std::uint16_t, 4>> had;
    bool besideExists;
    std::optional<std::array<std::uint16_t, 4>> beside;
    PluginNeed need;
    std::string sentence;
};

void PrintTo(const NeedCase& c, std::ostream* out) { *out << c.name; }

using V = std::array<std::uint16_t, 4>;
const NeedCase kNeedCases[] = {
    {"NoneInTheGame",
     false,
     "",
     {},
     true,
     V{0, 9, 0, 0},
     PluginNeed::Install,
     "Dwindler.asi is not in this game folder yet: Install copies it there."},
    {"OlderInTheGame", true, "", V{0, 8, 0, 0}, true, V{0, 9, 0, 0}, PluginNeed::Update,
     "This game folder has Dwindler.asi 0.8.0.0, and 0.9.0.0 is beside this program: Update "
     "replaces it."},
    {"OlderByTheLastNumber", true, "", V{0, 9, 0, 0}, true, V{0, 9, 0, 1}, PluginNeed::Update,
     "This game folder has Dwindler.asi 0.9.0.0, and 0.9.0.1 is beside this program: Update "
     "replaces it."},
    {"UnknownInTheGame",
     true,
     "",
     {},
     true,
     V{0, 9, 0, 0},
     PluginNeed::Update,
     "This game folder has Dwindler.asi of an unknown version, and 0.9.0.0 is beside this "
     "program: Update replaces it."},
    {"SameInTheGame", true, "", V{0, 9, 0, 0}, true, V{0, 9, 0, 0}, PluginNeed::Nothing, ""},
    {"NewerInTheGame", true, "", V{0, 10, 0, 0}, true, V{0, 9, 0, 0}, PluginNeed::Nothing, ""},
    {"InScripts", true, "scripts", V{0, 8, 0, 0}, true, V{0, 9, 0, 0}, PluginNeed::Nothing, ""},
    {"NoneBesideTheTools", false, "", {}, false, {}, PluginNeed::Nothing, ""},
    {"BesideWithoutAVersion", true, "", V{0, 8, 0, 0}, true, {}, PluginNeed::Nothing, ""},
};

class Need : public testing::TestWithParam<NeedCase> {};

TEST_P(Need, IsWeighedByVersion) {
    const NeedCase& c = GetParam();
    // The report is filled in by hand, so the weighing is tested without a file on disk.
    companion::InstallReport game;
    game.plugin = c.plugin;
    game.pluginFolder = c.pluginFolder;
    game.pluginVersion.version = c.had;
    companion::FileVersion beside;
    beside.version = c.beside;
    const PluginNeed need = companion::pluginNeed(game, c.besideExists, beside);
    EXPECT_EQ(need, c.need);
    // Uses the need just worked out, not the row's, so the two functions are tested together as
    // one feeds the other.
    EXPECT_EQ(companion::pluginNeedSentence(need, game, beside), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(Folders, Need, testing::ValuesIn(kNeedCases), test_support::CaseName{});

}  // namespace
