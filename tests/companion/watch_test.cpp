// The checker's watch: which looks at the file count as changes, and what it prints for each,
// driven through a port of the test's own (no real waits, clock or console).
#include "companion/settings/watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The members not set here keep their defaults, so two snapshots built from the same text compare
// equal and the watch takes them for an unchanged file. A default `FileSnapshot{}` stands for no
// file at all.
companion::FileSnapshot fileWith(const std::string& bytes) {
    companion::FileSnapshot snapshot;
    snapshot.regularFile = true;
    snapshot.size = bytes.size();
    snapshot.bytes = bytes;
    return snapshot;
}

// Each round of the watch takes the next look from `looks`; the player stops it after the last.
// Looks around return the next of `arounds`, the last one again once they run out.
class ScriptedPort : public companion::WatchPort {
  public:
    // With `arounds` left empty, every look around gives default surroundings. Tests that leave it
    // so also pass `{}` as the watch's starting surroundings, so nothing but the file can change.
    explicit ScriptedPort(std::deque<companion::FileSnapshot> looks,
                          std::deque<companion::Surroundings> arounds = {})
        : looks_(std::move(looks)), arounds_(std::move(arounds)) {}

    // Asks for the stop once the looks are used up. The watch has to ask this before each look,
    // because `look()` takes the front of the deque, which is undefined on an empty one.
    bool waitForStop() override { return looks_.empty(); }
    companion::FileSnapshot look() override {
        // Kept because the watch hands `report()` the surroundings alone; the file's text in a
        // report comes from the latest look.
        current_ = looks_.front();
        looks_.pop_front();
        return current_;
    }
    companion::Surroundings lookAround() override {
        if (arounds_.empty()) return {};
        // With two entries, calls one and two return them in order and move `next_` to 2; from
        // then on the second is returned again, so the surroundings settle instead of running out.
        return next_ < arounds_.size() ? arounds_[next_++] : arounds_.back();
    }
    // Counts its own calls, from 12:00:01 on, so the expected texts also prove that the time is
    // asked for once per separator line. One digit is left for the count: a tenth call would give
    // 12:00:010.
    std::string timeOfDay() override { return "12:00:0" + std::to_string(++ticks_); }
    std::string report(const companion::Surroundings& around) override {
        return "report of [" + current_.bytes + "]" + describe(around) + "\n";
    }
    std::string findings(const companion::Surroundings& around) override {
        return "findings" + describe(around) + "\n";
    }
    void show(const std::string& text) override { shown.push_back(text); }

    // One entry for each call of `show()`, so tests check how the output is divided as well as its
    // text: a separator and the report after it are two entries.
    std::vector<std::string> shown;

  private:
    // Tells only whether the game is running; a difference in the plug-in or the folder does not
    // show in these texts.
    static std::string describe(const companion::Surroundings& around) {
        return around.game.running ? " with the game" : "";
    }

    std::deque<companion::FileSnapshot> looks_;
    std::deque<companion::Surroundings> arounds_;
    std::size_t next_ = 0;
    companion::FileSnapshot current_;
    int ticks_ = 0;
};

// The pid is 7 on every call, so `withGame(true)` and `withGame(false)` are the same process and
// differ in the plug-in alone.
companion::Surroundings withGame(bool pluginLoaded) {
    companion::Surroundings around;
    around.game.checked = true;
    around.game.running = true;
    companion::GameProcessReport process;
    process.pid = 7;
    process.plugin = pluginLoaded;
    around.game.processes.push_back(process);
    return around;
}

companion::Surroundings withoutGame() {
    companion::Surroundings around;
    around.game.checked = true;
    around.game.summary = "RDR2.exe is not running.";
    return around;
}

TEST(Watch, ReportsEachChangeOnceInOrder) {
    // Starting from "a", the looks that differ from the one before are the third (b), the fourth
    // (no file) and the sixth (c). The second "a" and the second missing file repeat what was
    // already seen and print nothing.
    ScriptedPort port({fileWith("a"), fileWith("a"), fileWith("b"), companion::FileSnapshot{},
                       companion::FileSnapshot{}, fileWith("c")});
    companion::watchFile(port, fileWith("a"), {}, false, "Dwindler.ini");
    EXPECT_THAT(port.shown,
                ElementsAre("\n--- 12:00:01  Dwindler.ini changed ---\n", "report of [b]\n",
                            "\n--- 12:00:02  Dwindler.ini changed ---\n", "report of []\n",
                            "\n--- 12:00:03  Dwindler.ini changed ---\n", "report of [c]\n"));
}

TEST(Watch, JsonLinesHaveNoSeparators) {
    ScriptedPort port({fileWith("b"), fileWith("c")});
    companion::watchFile(port, fileWith("a"), {}, true, "Dwindler.ini");
    EXPECT_THAT(port.shown, ElementsAre("report of [b]\n", "report of [c]\n"));
}

TEST(Watch, StopsAtOnceWhenAskedBeforeAnyLook) {
    // No looks at all: the very first `waitForStop()` is already true, so a watch that looked
    // before asking would read an empty deque.
    ScriptedPort port({});
    companion::watchFile(port, fileWith("a"), {}, false, "Dwindler.ini");
    EXPECT_THAT(port.shown, IsEmpty());
}

// The folder and the game are looked at every kLooksPerSurroundings looks; each change gets its
// own line and the new findings, and the file's later reports carry the new surroundings.
TEST(Watch, FollowsTheGameAsItStartsAndExits) {
    // Three full periods of looks. The look around in the first finds the game and the one in the
    // second finds it gone; after that the port repeats the last entry, so the "b" in the final
    // look is the only change left to tell.
    std::deque<companion::FileSnapshot> looks(3 * companion::kLooksPerSurroundings, fileWith("a"));
    looks.back() = fileWith("b");
    ScriptedPort port(looks, {withGame(true), withoutGame()});
    companion::watchFile(port, fileWith("a"), withoutGame(), false, "Dwindler.ini");
    EXPECT_THAT(
        port.shown,
        ElementsAre("\n--- 12:00:01  the game started; Dwindler.asi is loaded in it ---\n",
                    "findings with the game\n", "\n--- 12:00:02  the game has exited ---\n",
                    "findings\n", "\n--- 12:00:03  Dwindler.ini changed ---\n", "report of [b]\n"));
}

TEST(Watch, SurroundingsChangesInJsonAreWholeReports) {
    // Exactly one period, so the surroundings are looked at once while the file stays "a". The
    // JSON output is then a full report of the unchanged file, where the text output would give a
    // separator and the findings.
    std::deque<companion::FileSnapshot> looks(companion::kLooksPerSurroundings, fileWith("a"));
    ScriptedPort port(looks, {withGame(false)});
    companion::watchFile(port, fileWith("a"), withoutGame(), true, "Dwindler.ini");
    EXPECT_THAT(port.shown, ElementsAre("report of [a] with the game\n"));
}

// A file renamed into place is a change of the file and of the folder at once: the folder is
// looked at anew before the file's report, which never shows the folder as it was.
TEST(Watch, ReportOfAChangedFileShowsTheFolderAsItIsNow) {
    ScriptedPort port({fileWith("b")}, {withGame(true)});
    companion::watchFile(port, fileWith("a"), withoutGame(), false, "Dwindler.ini");
    // The game's start gets its separator but no findings after it, since the file's report that
    // follows already carries the new surroundings.
    EXPECT_THAT(
        port.shown,
        ElementsAre("\n--- 12:00:01  the game started; Dwindler.asi is loaded in it ---\n",
                    "\n--- 12:00:02  Dwindler.ini changed ---\n", "report of [b] with the game\n"));
}

TEST(Watch, JsonReportOfAChangedFileShowsTheFolderAsItIsNow) {
    ScriptedPort port({fileWith("b")}, {withGame(true)});
    companion::watchFile(port, fileWith("a"), withoutGame(), true, "Dwindler.ini");
    // Both changes share one JSON line; a second one for the surroundings would only repeat it.
    EXPECT_THAT(port.shown, ElementsAre("report of [b] with the game\n"));
}

struct ChangeCase {
    const char* name;
    companion::Surroundings before;
    companion::Surroundings now;
    // The words alone, without the time and dashes the watch puts around them.
    std::string said;
};

// gtest finds this through the argument's namespace, so it has to stay in the same one as the
// struct.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// Built on `withoutGame()` so that the game part stays equal between the two sides of a row. The
// note is new as well, yet the expected text names just the file: a changed note is mentioned only
// when there is nothing else to say.
companion::Surroundings withNotepadFile() {
    companion::Surroundings around = withoutGame();
    around.install.checked = true;
    around.install.notepadFiles = {"Dwindler.ini.txt"};
    around.install.notes = {{"a-note", "a note"}};
    return around;
}

companion::Surroundings withNotepadFileAndGame() {
    companion::Surroundings around = withGame(false);
    around.install = withNotepadFile().install;
    return around;
}

// The first field of each problem is left empty, so the texts alone tell one from another. From a,
// b, c to c, d that makes two fixed (a, b) and one new (d), while c is on both sides and goes
// unmentioned.
companion::Surroundings withProblems(std::vector<std::string> problems,
                                     const std::string& note = "") {
    companion::Surroundings around = withoutGame();
    around.install.checked = true;
    for (std::string& problem : problems)
        around.install.problems.push_back({"", std::move(problem)});
    if (!note.empty()) around.install.notes = {{"", note}};
    return around;
}

// Notepad saved Dwindler.ini as Dwindler.ini.txt, which the folder check calls a problem.
companion::Surroundings withRenameProblem() {
    companion::Surroundings around = withNotepadFile();
    around.install.problems = {{"settings-notepad-name", "Rename it to Dwindler.ini."}};
    return around;
}

// The game with the plug-in, started again between two looks: another process.
companion::Surroundings restartedGame() {
    companion::Surroundings around = withGame(true);
    // Differs from the pid 7 of `withGame(true)`, and is the only difference between the two.
    around.game.processes.front().pid = 8;
    return around;
}

// Each row is compared from its first surroundings to its second. When several things change, the
// parts are joined with "; ", the folder's before the game's, and the general wordings stand in
// where no specific one fits.
const ChangeCase kChanges[] = {
    {"GameStartsWithPlugin", withoutGame(), withGame(true),
     "the game started; Dwindler.asi is loaded in it"},
    {"GameStartsWithoutPlugin", withoutGame(), withGame(false),
     "the game started; Dwindler.asi is not loaded in it"},
    {"GameExits", withGame(true), withoutGame(), "the game has exited"},
    {"PluginArrives", withGame(false), withGame(true), "Dwindler.asi is loaded in the game"},
    // Any other change of the running game: its own words, not the ones of a start or an arrival.
    {"PluginGone", withGame(true), withGame(false), "the running game changed"},
    {"RestartedBetweenLooks", withGame(true), restartedGame(), "the running game changed"},
    {"NotepadFileAppears", withoutGame(), withNotepadFile(),
     "Dwindler.ini.txt appeared: Notepad saved your edit under that name"},
    {"NotepadFileGoes", withNotepadFile(), withoutGame(), "Dwindler.ini.txt is gone"},
    {"RenamedIntoPlace", withRenameProblem(), withoutGame(),
     "Dwindler.ini.txt is gone; 1 problem of the game folder fixed"},
    {"ProblemsFixedAndNew", withProblems({"a", "b", "c"}), withProblems({"c", "d"}),
     "2 problems of the game folder fixed; 1 problem new in the game folder"},
    {"OnlyANoteChanged", withProblems({"a"}, "one note"), withProblems({"a"}, "another note"),
     "the game folder changed"},
    {"Both", withoutGame(), withNotepadFileAndGame(),
     "Dwindler.ini.txt appeared: Notepad saved your edit under that name; the game started; "
     "Dwindler.asi is not loaded in it"},
};

class WatchChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(WatchChange, SaysWhatChanged) {
    EXPECT_EQ(companion::changeBetween(GetParam().before, GetParam().now), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Surroundings, WatchChange, ::testing::ValuesIn(kChanges),
                         test_support::CaseName{});

// What a look sees: each kind of edit an editor makes counts as a change.
struct EditCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; they get the folder as their
    // argument.
    void (*edit)(const TempFolder& folder);
    // Rows that give no text of their own start from this one.
    std::string before = "[SETTINGS]\nPedScaleMale=0.8\n";
};

// A file of 2 KiB: comments, then the settings.
std::string twoKibFile(char last) {
    // The text comes to 2031 bytes: 2003 for the comment line, 11 for the section and 17 for the
    // setting. Spaces fill it to 2048 and `last` replaces the final one, so two such files have
    // the same size and differ in byte 2047 alone.
    std::string bytes = "; " + std::string(2000, '-') + "\n[SETTINGS]\nPedScaleMale=0.8\n";
    bytes.resize(2048, ' ');
    bytes.back() = last;
    return bytes;
}

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class SnapshotSees : public ::testing::TestWithParam<EditCase> {};

TEST_P(SnapshotSees, TheEdit) {
    TempFolder folder;
    folder.write("Dwindler.ini", GetParam().before);
    const auto path = folder.path() / "Dwindler.ini";
    const companion::FileSnapshot before = companion::snapshotOf(path);
    // Without this, a first snapshot that failed to see the file could differ from the second for
    // the wrong reason and let the test pass.
    ASSERT_TRUE(before.regularFile);
    GetParam().edit(folder);
    EXPECT_NE(companion::snapshotOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SnapshotSees,
    ::testing::Values(
        // Same size, same time stamp: only the bytes tell.
        EditCase{"RewrittenInTheSameInstant",
                 [](const TempFolder& folder) {
                     const auto path = folder.path() / "Dwindler.ini";
                     // Read before the write, which moves the time stamp, and put back after it.
                     // The new text is 28 bytes like the old one, 0.3 for 0.8, so the size gives
                     // nothing away either.
                     const auto time = std::filesystem::last_write_time(path);
                     folder.write("Dwindler.ini", "[SETTINGS]\nPedScaleMale=0.3\n");
                     std::filesystem::last_write_time(path, time);
                 }},
        EditCase{"ReplacedByAnotherFile",
                 [](const TempFolder& folder) {
                     // Also the same size as the text it replaces. The rename puts it over the old
                     // file in one step, so the name is never missing in between.
                     folder.write("new.tmp", "[SETTINGS]\nPedScaleMale=0.5\n");
                     std::filesystem::rename(folder.path() / "new.tmp",
                                             folder.path() / "Dwindler.ini");
                 }},
        EditCase{"CutShort",
                 [](const TempFolder& folder) {
                     // Twelve bytes keep the section line, 11 with its newline, and the "P" of the
                     // key.
                     std::filesystem::resize_file(folder.path() / "Dwindler.ini", 12);
                 }},
        EditCase{"Deleted", [](const TempFolder& folder) { folder.remove("Dwindler.ini"); }},
        EditCase{"BecameAFolder",
                 [](const TempFolder& folder) {
                     // The file has to go first, as a folder cannot be created under a name that
                     // is taken.
                     folder.remove("Dwindler.ini");
                     std::filesystem::create_directory(folder.path() / "Dwindler.ini");
                 }},
        // The settings after a long comment: an edit past the first KiB, same size and time.
        EditCase{"EditedPastTheFirstKibInTheSameInstant",
                 [](const TempFolder& folder) {
                     const auto path = folder.path() / "Dwindler.ini";
                     const auto time = std::filesystem::last_write_time(path);
                     // Changes only the last byte of the 2048, so a snapshot that kept just the
                     // start of the file would miss it.
                     folder.write("Dwindler.ini", twoKibFile('x'));
                     std::filesystem::last_write_time(path, time);
                 },
                 twoKibFile(' ')}),
    test_support::CaseName{});

// A missing file and a folder both give the default snapshot, so the watch sees no change when one
// turns into the other.
TEST(Snapshot, OfNothingIsNoFile) {
    TempFolder folder;
    EXPECT_EQ(companion::snapshotOf(folder.path() / "Dwindler.ini"), companion::FileSnapshot{});
    EXPECT_EQ(companion::snapshotOf(folder.path()), companion::FileSnapshot{})
        << "a folder is no file";
}

}  // namespace
