// The settings window's model, driven by tables of events on a real file in a fresh folder:
// what it writes and when, what its controls show, an edit made elsewhere, Revert, and a file
// it may not write.
#include "tools/settings/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companion/settings/repairs.h"
#include "companion/settings/settings_file.h"
#include "companion/words/messages.h"
#include "settings.h"
#include "tests/support/case_name.h"
#include "tests/support/immutable_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/settings/disk_file.h"

namespace {

namespace fs = std::filesystem;
using settings_window::Clock;
using settings_window::DiskFile;
using settings_window::kScaleCount;
using settings_window::Session;
using std::chrono::milliseconds;
using test_support::kIniName;
using test_support::TempFolder;

// The starting file for the tests that need a file without mistakes. It holds things a careless
// rewrite would lose: a comment line before the section, a comment after the number of
// PedScaleMale, "1.0" rather than "1", and CRLF line ends. Comparisons are on whole bytes, so a
// change to this text must be made in the expected texts too, such as kMale06.
const std::string kFile =
    "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";

// Reads by the bare name, so it depends on the current folder being the one the test's TempFolder
// made. With no file there the result is std::nullopt, which is different from an empty file: a
// test of a removed file compares with std::nullopt, not with "".
std::optional<std::string> fileBytes() { return companion::readFileBytes(kIniName); }

// One event, at a time in milliseconds from the window's opening.
struct Event {
    // One flat struct serves all ten kinds, and which fields count depends on the kind. Edit,
    // Revert, Close, ReadOnly and Writable take no time: Window::play hands none to the session
    // for them, so their place in the list alone decides when they happen.
    enum Kind { Move, Type, Enable, Tick, Edit, Revert, Close, ReadOnly, Writable, Normal } kind;
    int at = 0;
    std::size_t row = 0;
    // Move: the scale to set. Enable: 1.0 for on and 0.0 for off, which play turns back into a
    // bool by comparing with zero.
    float value = 0.0f;
    std::string text;  // Type: the box's text; Edit: the file's new bytes
};

Event move(int at, std::size_t row, float value) { return {Event::Move, at, row, value, ""}; }
Event type(int at, std::size_t row, std::string text) {
    return {Event::Type, at, row, 0.0f, std::move(text)};
}
Event enable(int at, bool on) { return {Event::Enable, at, 0, on ? 1.0f : 0.0f, ""}; }
Event tick(int at) { return {Event::Tick, at, 0, 0.0f, ""}; }
// Writes to the disk without telling the session, as another program would. The session can notice
// only when a later event makes it look: a tick, a flush or a repair. A test that wants the edit
// shown must therefore play one of these after it.
Event editElsewhere(std::string bytes) { return {Event::Edit, 0, 0, 0.0f, std::move(bytes)}; }
Event revert() { return {Event::Revert, 0, 0, 0.0f, ""}; }
// Stands for closing by flushing what waits, without the delay. The Window object and its session
// live on, so a test can still look at the view afterwards, or flush a second time.
Event closeWindow() { return {Event::Close, 0, 0, 0.0f, ""}; }
Event makeReadOnly() { return {Event::ReadOnly, 0, 0, 0.0f, ""}; }
Event makeWritable() { return {Event::Writable, 0, 0, 0.0f, ""}; }
Event normalSizes(int at) { return {Event::Normal, at, 0, 0.0f, ""}; }

// A window opened on a file (or none), the events played on it.
class Window {
  public:
    // `others`: more files of the game folder, by their path in it ("scripts/Dwindler.ini").
    // `looked`: the window's worker has looked at the folder once, as it does a moment after the
    // window opens.
    explicit Window(const std::optional<std::string>& bytes,
                    const std::vector<std::pair<std::string, std::string>>& others = {},
                    bool looked = true) {
        if (bytes) folder_.write(kIniName, *bytes);
        for (const auto& [name, contents] : others) {
            fs::create_directories((folder_.path() / name).parent_path());
            folder_.write(name, contents);
        }
        session_.open();
        if (looked) take(lookNow());
    }
    // The look the window's worker makes at the folder, here and now: its misplaced copy.
    settings_window::FolderLook lookNow() const {
        return {{}, companion::findFileRepairs(folder_.path())};
    }
    // The look's result, taken in on the window's thread, as the window does.
    void take(settings_window::FolderLook look) {
        if (file_.takeSurroundings(std::move(look))) session_.takeLook();
    }
    void play(const std::vector<Event>& events) {
        for (const Event& event : events) play(event);
    }
    void play(const Event& event) {
        const Clock::time_point now = opened_ + milliseconds(event.at);
        switch (event.kind) {
            case Event::Move:
                session_.moveScale(event.row, event.value, now);
                break;
            case Event::Type:
                session_.typeScale(event.row, event.text, now);
                break;
            case Event::Enable:
                session_.setEnabled(event.value != 0.0f, now);
                break;
            case Event::Tick:
                session_.tick(now);
                break;
            case Event::Edit:
                folder_.write(kIniName, event.text);
                break;
            case Event::Revert:
                session_.revert();
                break;
            case Event::Close:
                session_.flush();
                break;
            case Event::ReadOnly:
                ::chmod(kIniName, 0444);
                break;
            case Event::Writable:
                ::chmod(kIniName, 0644);
                break;
            case Event::Normal:
                session_.normalSizes(now);
                break;
        }
    }
    const Session& session() const { return session_; }
    Session& session() { return session_; }

  private:
    // The order of these members matters, since C++ initialises them as declared and destroys them
    // in reverse. The folder has to exist before the file and the session are made, and it goes
    // last, after both. The session is built on file_, so file_ must come before it.
    TempFolder folder_;
    DiskFile file_{kIniName, false};
    Session session_{file_};
    // Read once, as the zero point of the times in the events. Reading the clock again for each
    // event would add the test's own running time to the delays.
    Clock::time_point opened_ = Clock::now();
};

// One row of the table: events played on a window opened on kFile, then the file's bytes and the
// status line expected. An empty status means that nothing was written or reverted, so there is
// nothing to tell.
struct WriteCase {
    const char* name;
    std::vector<Event> events;
    std::optional<std::string> after;  // the file's bytes after the events (nothing: no file)
    std::string status;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class SessionWrites : public testing::TestWithParam<WriteCase> {};

// Checks a row from two sides: the bytes on disk, and what readSettings makes of those bytes
// against what the window shows. The second check catches a value that was written well enough to
// look right but reads back as another number.
TEST_P(SessionWrites, WritesWhatThePlayerSetAndKeepsTheRest) {
    const WriteCase& row = GetParam();
    Window window(kFile);
    window.play(row.events);
    EXPECT_EQ(fileBytes(), row.after);
    EXPECT_EQ(window.session().view().status, row.status);
    // The two may be compared only when no change waits. In NothingBeforeTheDelay the window
    // already shows 0.6 while the file still says 0.8, and both are right. With no file there is
    // nothing to read either.
    if (row.after && !window.session().pending()) {
        const Settings read = readSettings(kSettingsPath);
        for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
            // Compared without a tolerance on purpose: the number written must have enough digits
            // to read back as the very same float.
            EXPECT_EQ(read.*kScaleKeys[i].field, window.session().view().scales[i].value)
                << kScaleKeys[i].key << ": the plug-in reads what the window shows";
        }
        EXPECT_EQ(read.enabled, window.session().view().enabled);
    }
}

// kFile with 0.8 turned into 0.6 and not one other byte changed, so a match proves that the
// comments, the line ends and the order of the keys survived the write.
const std::string kMale06 =
    "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";

// The delay is 300 ms from the last change, not from the first. In the drag rows the moves come at
// 0, 200 and 400: the tick at 450 is 250 ms after the move at 200, the one at 699 is 299 ms after
// the last, and neither writes; 700 does, with 0.6 alone. MisreadTextDropsTheValueBeforeIt types a
// good 0.6 and spoils it 100 ms later: the good value must not be written in its place. The tick
// at 1000 after RevertDropsWhatWaits shows that the dropped move does not come back.
INSTANTIATE_TEST_SUITE_P(
    Table, SessionWrites,
    testing::Values(
        WriteCase{"NothingBeforeTheDelay", {move(0, 0, 0.6f), tick(299)}, kFile, ""},
        WriteCase{"AMoveIsWrittenAfterTheDelay",
                  {move(0, 0, 0.6f), tick(300)},
                  kMale06,
                  "Wrote PedScaleMale=0.6."},
        WriteCase{"ADragWritesItsLastValueOnceItPauses",
                  {move(0, 0, 0.9f), move(200, 0, 0.7f), tick(450), move(400, 0, 0.6f), tick(699)},
                  kFile,
                  ""},
        WriteCase{"ADragsLastValue",
                  {move(0, 0, 0.9f), move(200, 0, 0.7f), move(400, 0, 0.6f), tick(700)},
                  kMale06,
                  "Wrote PedScaleMale=0.6."},
        WriteCase{"TypedValue", {type(0, 0, "0.6"), tick(300)}, kMale06, "Wrote PedScaleMale=0.6."},
        WriteCase{"TypedValuesTheTrackbarCannotReach",
                  {type(0, 0, "1000"), type(0, 1, "-2"), type(0, 2, "0"), tick(300)},
                  "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=1000 ; men\r\n"
                  "PedScaleFemale=-2\r\nPedScaleAnimals=0\r\nPlayerScale=1.0\r\n",
                  "Wrote PedScaleMale=1000, PedScaleFemale=-2, PedScaleAnimals=0."},
        WriteCase{"MisreadTextIsNeverWritten", {type(0, 0, "0,6"), tick(1000)}, kFile, ""},
        WriteCase{"MisreadTextDropsTheValueBeforeIt",
                  {type(0, 0, "0.6"), type(100, 0, "0.6x"), tick(1000)},
                  kFile,
                  ""},
        WriteCase{"EnabledOff",
                  {enable(0, false), tick(300)},
                  "; sizes\r\n[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.8 ; men\r\n"
                  "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n",
                  "Wrote Enabled=false."},
        WriteCase{"ClosingWritesWhatWaits",
                  {move(0, 0, 0.6f), closeWindow()},
                  kMale06,
                  "Wrote PedScaleMale=0.6."},
        WriteCase{"RevertPutsBackTheFirstBytes",
                  {move(0, 0, 0.6f), tick(300), enable(400, false), tick(700), revert()},
                  kFile,
                  "Put the settings file back as it was when this window opened."},
        WriteCase{"RevertDropsWhatWaits",
                  {move(0, 0, 0.6f), revert(), tick(1000)},
                  kFile,
                  "Put the settings file back as it was when this window opened."}),
    test_support::CaseName());

// A Notepad save while the window is open shows in its controls, and the next change edits the
// new bytes.
TEST(Session, AnEditElsewhereShowsAndIsKept) {
    Window window(kFile);
    // Taken after opening and compared for difference alone: what the test relies on is that the
    // number changes when new bytes are read, not by how much.
    const unsigned opened = window.session().fileRevision();
    window.play({tick(0),
                 editElsewhere("[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.5 ; notepad\r\n"
                               "PedScaleFemale=0,9\r\nPedScaleAnimals=2\r\nPlayerScale=1\r\n"),
                 tick(250)});
    // A reference, not a copy: the checks after the second play see the session's view as it is by
    // then. MoveOnAMistake copies the view for the opposite reason.
    const settings_window::View& view = window.session().view();
    EXPECT_NE(window.session().fileRevision(), opened);
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(view.enabledNote, "") << "false says what it means";
    EXPECT_EQ(view.scales[0].text, "0.5 ; notepad");
    EXPECT_EQ(view.scales[0].value, 0.5f);
    EXPECT_EQ(view.scales[0].note, "") << "it reads as written: the tooltip says how";
    EXPECT_EQ(view.scales[0].tip,
              "PedScaleMale is \"0.5 ; notepad\": the text after the number is ignored, so it "
              "reads as 0.5.");
    // What the player meant, not yet what the game uses.
    EXPECT_EQ(view.scales[1].text, "0.9");
    // Two readings of one line are kept apart here. The plug-in stops at the comma of "0,9" and
    // gets 0; the window shows 0.9, the number the repair would write. inForce is false because
    // the two differ.
    EXPECT_EQ(view.scales[1].value, 0.9f);
    EXPECT_FALSE(view.scales[1].inForce);
    EXPECT_EQ(view.scales[1].note, "\"0,9\" reads as 0: Repair writes 0.9");
    EXPECT_EQ(view.scales[2].text, "2");
    EXPECT_EQ(view.scales[2].note, "");
    EXPECT_NE(view.verdict.find("PedScaleMale     0.5"), std::string::npos) << view.verdict;

    // The first move also makes the repair the window showed.
    window.play({move(300, 2, 1.25f), tick(600)});
    // One write holds three things: the move to 1.25, the repair of "0,9" into 0.9, and the "0.5 ;
    // notepad" of the other program left as it was. Had the session edited the bytes it opened
    // with, the notepad comment would be gone.
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.5 ; notepad\r\n"
              "PedScaleFemale=0.9\r\nPedScaleAnimals=1.25\r\nPlayerScale=1\r\n");
    EXPECT_EQ(view.status,
              "Wrote PedScaleAnimals=1.25, and repaired the file's mistakes as shown. Revert "
              "undoes both.");
    EXPECT_EQ(view.banner, "");
}

// A change that waits keeps the player's value when the file changes under it.
TEST(Session, AWaitingChangeOutlivesAnEditElsewhere) {
    Window window(kFile);
    // The move at 100 is due at 400. The tick at 250 is too early to write it, but it picks up the
    // edit: the row that waits keeps the player's 0.6 over the file's new 0.9, and the row nobody
    // touched takes the new 0.4.
    window.play({tick(0), move(100, 0, 0.6f),
                 editElsewhere("[SETTINGS]\r\nPedScaleMale=0.9\r\nPedScaleFemale=0.4\r\n"
                               "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n"),
                 tick(250)});
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
    EXPECT_EQ(window.session().view().scales[1].text, "0.4");
    window.play(tick(400));
    // The waiting 0.6 goes into the new bytes, not into the old ones. The edit had no Enabled
    // line, and the write adds none, since a file without one reads well.
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.4\r\n"
              "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
}

// The controls show what the player meant, marked while the game reads the file otherwise: a
// file that falls back has the plug-in on whatever its Enabled says, and the notes say so in one
// line each, the whole explanation in their tooltips.
TEST(Session, ShowsWhatThePlayerMeantAndWhatTheGameUsesUntilRepaired) {
    // PedScaleFemale is left out, which alone puts the whole fallback set in force: 0.5 for the
    // three ped scales, 1 for PlayerScale, and Enabled on. The file's "false" and "0.8" are then
    // what the player meant but not what the game uses.
    Window window(
        "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.8\r\nPedScaleAnimals=1.5\r\n"
        "PlayerScale=1.0\r\n");
    const settings_window::View& view = window.session().view();
    EXPECT_FALSE(view.enabled) << "the player wrote false";
    EXPECT_FALSE(view.enabledInForce) << "the fallback set switches the plug-in on";
    EXPECT_EQ(view.enabledNote, "The plug-in stays on until the file is repaired");
    EXPECT_EQ(view.scales[1].text, "0.5");
    EXPECT_EQ(view.scales[1].value, 0.5f) << "the fallback value, which the plug-in uses now";
    // In force although the file has no such key: the row shows 0.5, and 0.5 is also what the
    // fallback set gives. The mark follows from comparing the two numbers, not from whether the
    // line is there.
    EXPECT_TRUE(view.scales[1].inForce);
    EXPECT_EQ(view.scales[1].note, "Missing: Repair adds 0.5, the size the game uses now");
    EXPECT_EQ(view.scales[1].tip,
              "PedScaleFemale is missing: this alone makes the plug-in use the fallback set "
              "(Enabled=TRUE, PedScaleMale=0.5, PedScaleFemale=0.5, PedScaleAnimals=0.5, "
              "PlayerScale=1), whatever Enabled says. PedScaleFemale is missing, so the plug-in "
              "ignores the whole file: it is added with the size the game uses now.\nline 6: adds "
              "PedScaleFemale=0.5");
    EXPECT_EQ(view.scales[0].value, 0.8f) << "the file's own number, which a write keeps";
    EXPECT_FALSE(view.scales[0].inForce);
    EXPECT_EQ(view.scales[0].note, "The game uses 0.5 until the file is repaired");
    EXPECT_EQ(view.banner,
              "Dwindler.ini has a mistake: the game uses the fallback sizes until it is repaired.");
    // No tick follows, so nothing is written yet; the view alone changes. With the box ticked, it
    // agrees with the fallback set, which has the plug-in on, and the note about the difference
    // has no more reason to show.
    window.play(enable(0, true));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.enabledNote, "");
}

// What the check box shows of Enabled's text in a file that reads, and the note under it: what
// Repair writes, after every repair of the line (a comment moved above, then True made TRUE).
TEST(Session, EnabledAsThePluginReadsIt) {
    struct Row {
        const char* line;  // "" for no Enabled line
        bool ticked;
        const char* note;
    };
    for (const Row& row :
         {Row{"", true, ""}, Row{"Enabled=FALSE", false, ""}, Row{"Enabled=false", false, ""},
          Row{"Enabled=true", true, ""},
          // The player meant on; the note says the plug-in reads it as off.
          Row{"Enabled=True", true, "\"True\" reads as off: Repair writes TRUE"},
          Row{"Enabled=True ; switch it on", true,
              "\"True ; switch it on\" reads as off: Repair writes TRUE"},
          Row{"Enabled=TRUE ; on", true, "\"TRUE ; on\" reads as off: Repair writes TRUE"}}) {
        Window window("[SETTINGS]\r\n" + std::string(row.line) + (*row.line ? "\r\n" : "") +
                      "PedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\n"
                      "PlayerScale=1.0\r\n");
        EXPECT_EQ(window.session().view().enabled, row.ticked) << row.line;
        EXPECT_EQ(window.session().view().enabledNote, row.note) << row.line;
    }
}

// Both repairs of one Enabled line in its tooltip, each change on a line of its own, the last
// ending in TRUE.
TEST(Session, EnabledsTooltipListsEachRepairOfItsLine) {
    Window window(
        "[SETTINGS]\r\nEnabled=True ; on\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
    const std::string& tip = window.session().view().enabledTip;
    EXPECT_NE(tip.find("Enabled=True → Enabled=TRUE"), std::string::npos) << tip;
    EXPECT_NE(tip.find("→ ; on"), std::string::npos) << tip;
}

// Files whose first write repairs them. Whatever single control moves, every number the player
// wrote in the file survives the write, as the plug-in then reads it.
struct KeptCase {
    const char* name;
    std::string file;
    // Lists just the keys whose number the player can be said to have written. A key that is
    // missing, empty or a word is left out, since the repair has to choose a value for it and
    // there is no number to keep.
    std::vector<std::pair<const char*, float>> written;  // the numbers the player wrote
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

// The files mix what can get a good number lost: a byte-order mark, a size that is missing, empty
// or a word, quotes, a comment after the number, bare LF line ends. With any of these mistakes a
// repair must work from the text of the lines and not from the values the game falls back to. In
// KeyGivenTwice the number to keep is 0.6, the first copy.
const KeptCase kKeptCases[] = {
    {"MarkHidesTheSection",
     "\xEF\xBB\xBF[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.7\"\r\n"
     "PedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.2\r\n",
     {{"PedScaleMale", 0.8f},
      {"PedScaleFemale", 0.7f},
      {"PedScaleAnimals", 1.5f},
      {"PlayerScale", 1.2f}}},
    {"OneScaleUnreadable",
     "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=big\r\nPedScaleAnimals=1.5\r\n"
     "PlayerScale=1.2\r\n",
     {{"PedScaleMale", 0.8f}, {"PedScaleAnimals", 1.5f}, {"PlayerScale", 1.2f}}},
    {"OneScaleMissingEnabledMisread",
     "[SETTINGS]\r\nEnabled=True ; on\r\nPedScaleMale=0.3\r\nPedScaleAnimals=2\r\n"
     "PlayerScale=0.9\r\n",
     {{"PedScaleMale", 0.3f}, {"PedScaleAnimals", 2.0f}, {"PlayerScale", 0.9f}}},
    {"MarkAndAnEmptyScale",
     "\xEF\xBB\xBF[SETTINGS]\nPedScaleMale=0.25\nPedScaleFemale=\nPedScaleAnimals=3\n"
     "PlayerScale=1.1 ; me\n",
     {{"PedScaleMale", 0.25f}, {"PedScaleAnimals", 3.0f}, {"PlayerScale", 1.1f}}},
    {"KeyGivenTwice",
     "[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleMale=2\r\nPedScaleFemale=x\r\n"
     "PedScaleAnimals=1.5\r\nPlayerScale=1.2\r\n",
     {{"PedScaleMale", 0.6f}, {"PedScaleAnimals", 1.5f}, {"PlayerScale", 1.2f}}},
};

class SessionKeeps : public testing::TestWithParam<KeptCase> {};

TEST_P(SessionKeeps, EveryNumberThePlayerWroteSurvivesAnyMove) {
    for (std::size_t moved = 0; moved < std::size(kScaleKeys); ++moved) {
        // A fresh window, and with it a fresh folder and file, for each scale moved. The first
        // write repairs the file, so a second move on the same window would meet a file without
        // mistakes and test nothing.
        Window window(GetParam().file);
        // The controls show the file's numbers before any move, and a move starts from them.
        for (const auto& [key, value] : GetParam().written) {
            for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
                // Through string_view, so that the characters are compared. Two `const char*`
                // compared with == would compare addresses, which may differ for equal text.
                if (std::string_view(kScaleKeys[i].key) == key) {
                    EXPECT_EQ(window.session().view().scales[i].value, value) << key;
                }
            }
        }
        // Closing writes at once, so no tick is needed. The value 0.35 is in none of the files, so
        // finding it afterwards can only come from the move.
        window.play({move(0, moved, 0.35f), closeWindow()});
        const Settings read = readSettings(kSettingsPath);
        EXPECT_EQ(read.*kScaleKeys[moved].field, 0.35f) << kScaleKeys[moved].key;
        for (const auto& [key, value] : GetParam().written) {
            for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
                // The scale that moved is skipped: its number in the file was meant to be
                // replaced, and 0.35 has been checked above.
                if (std::string_view(kScaleKeys[i].key) == key && i != moved) {
                    EXPECT_EQ(read.*kScaleKeys[i].field, value)
                        << key << " after a move of " << kScaleKeys[moved].key;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SessionKeeps, testing::ValuesIn(kKeptCases),
                         test_support::CaseName{});

// The files of the repair table, alone and mixed, in the encodings and line ends players save.
struct MistakeFile {
    // Names the test case, through PrintTo and CaseName, so that a failure shows the name and not
    // the raw bytes, which may hold marks and zeros.
    const char* name;
    std::string bytes;
};

void PrintTo(const MistakeFile& c, std::ostream* out) { *out << c.name; }

// A file's lines, each with the line end given.
std::string lines(std::initializer_list<const char*> each, const char* end = "\r\n") {
    std::string text;
    // The last line gets its line end too. The result is a file that ends with one, so a key added
    // by a repair starts on a line of its own.
    for (const char* line : each) text += std::string(line) + end;
    return text;
}

// The same text as Notepad saves it in UTF-16 LE, with its mark.
std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        // Low byte first, then a zero high byte: "[" becomes 5B 00. This holds for ASCII text
        // alone; a character beyond it would need a real conversion. The zero is added as a char,
        // since adding the string "\0" would add nothing.
        out += c;
        out += '\0';
    }
    return out;
}

// The mistakes a player met: a comment after Enabled, a decimal comma, a missing size, a huge
// one, a word for a size.
const std::initializer_list<const char*> kIssueLines = {"[SETTINGS]", "Enabled=TRUE ; on",
                                                        "PedScaleMale=0,7", "PedScaleAnimals=1000",
                                                        "PlayerScale=big"};

// Each file here must have at least one mistake, which MoveOnAMistake checks by its banner. Some
// strings are cut in two right after a hex escape: an escape takes as many hex digits as follow,
// so "\x82" with an "8" straight after it would be read as one longer number. The files built from
// kIssueLines hold the same five lines with other line ends, in another encoding or behind a mark,
// and must come out alike.
const MistakeFile kMistakeFiles[] = {
    {"DecimalComma", lines({"[SETTINGS]", "Enabled=TRUE", "PedScaleMale=0,7", "PedScaleFemale=0.6",
                            "PedScaleAnimals=1,25", "PlayerScale=1.0"})},
    {"FullWidthDigits",
     lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=\xEF\xBC\x90.\xEF\xBC\x98",
            "PedScaleAnimals=1.5", "PlayerScale=1.0"})},
    {"WideStop", lines({"[SETTINGS]",
                        "PedScaleMale=0\xE3\x80\x82"
                        "8",
                        "PedScaleFemale=0.6", "PedScaleAnimals=1.5", "PlayerScale=1.0"})},
    {"CurlyQuotes", lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                           "PedScaleAnimals=\xE2\x80\x9C"
                           "0.8\xE2\x80\x9D",
                           "PlayerScale=1.0"})},
    {"EnabledComment", lines({"[SETTINGS]", "Enabled=TRUE ; on", "PedScaleMale=0.8",
                              "PedScaleFemale=0.6", "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"EnabledTrue", lines({"[SETTINGS]", "Enabled=True", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                           "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"EnabledOne", lines({"[SETTINGS]", "Enabled=1", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                          "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"EnabledYes", lines({"[SETTINGS]", "Enabled=yes", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                          "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"EnabledOn", lines({"[SETTINGS]", "Enabled=on", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                         "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"NearMissKey", lines({"[SETTINGS]", "PedScaleMales=0.8", "PedScaleFemale=0.6",
                           "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"NearMissSpacedKey", lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                                 "PedScaleAnimals=1.5", "player scale=2"})},
    {"NearMissKeyBesideItsKey",
     lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleMales=0.9", "PedScaleFemale=0.6",
            "PedScaleAnimals=1.5", "PlayerScale=1.0"})},
    {"KeyTwice", lines({"[SETTINGS]", "PedScaleMale=0.6", "PedScaleMale=2", "PedScaleFemale=0.6",
                        "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"Percent", lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                       "PedScaleAnimals=80%", "PlayerScale=1.2"})},
    {"WordForASize", lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                            "PedScaleAnimals=1.5", "PlayerScale=big"})},
    {"EmptySize", lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=", "PedScaleAnimals=1.5",
                         "PlayerScale=1.2"})},
    {"MissingSize", lines({"[SETTINGS]", "Enabled=TRUE", "PedScaleMale=0.8", "PedScaleAnimals=1.5",
                           "PlayerScale=1.2"})},
    {"MissingSizeEnabledOff", lines({"[SETTINGS]", "Enabled=false", "PedScaleMale=0.8",
                                     "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"Mark",
     "\xEF\xBB\xBF" + lines({"[SETTINGS]", "Enabled=TRUE", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                             "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"SectionMisspelt", lines({"[SETTING]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                               "PedScaleAnimals=1.5", "PlayerScale=1.2"})},
    {"IssueFile", lines(kIssueLines)},
    {"IssueFileLf", lines(kIssueLines, "\n")},
    {"IssueFileUtf16", utf16(lines(kIssueLines))},
    {"IssueFileMarked", "\xEF\xBB\xBF" + lines(kIssueLines)},
    {"CommaAndPercentAndTwice",
     lines({"[SETTINGS]", "Enabled=on", "PedScaleMale=0,4", "PedScaleMale=3", "PedScaleFemale=55%",
            "PedScaleAnimals=", "PlayerScale=1,1"},
           "\n")},
};

// One control moved once.
struct Move {
    // Slider and Box set the same scale by two ways into the session, moveScale and typeScale, and
    // both must leave the other sizes alone. Tick is the Enabled box, for which `row` has no
    // meaning.
    enum Kind { Slider, Box, Tick } kind;
    std::size_t row = 0;
};

// Words for the failure message. Nine moves run inside one test case, so without the name of the
// control a failure would not say which move caused it.
std::string nameOf(const Move& m) {
    if (m.kind == Move::Tick) return "the Enabled box";
    return std::string(m.kind == Move::Slider ? "the slider of " : "the box of ") +
           kScaleKeys[m.row].key;
}

class MoveOnAMistake : public testing::TestWithParam<MistakeFile> {};

// A move never makes another size worse: after any one move, every other size the game uses
// is the one the window showed before it, and Enabled is as its box shows.
TEST_P(MoveOnAMistake, LeavesEveryOtherSizeAsTheWindowShowedIt) {
    // The Enabled box first, then a slider and a text box for each scale. With four scales that
    // makes nine moves for each file of the table.
    std::vector<Move> moves = {{Move::Tick, 0}};
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        moves.push_back({Move::Slider, i});
        moves.push_back({Move::Box, i});
    }
    for (const Move& each : moves) {
        // Opened anew for each move, because the write at the end of a move repairs the file. What
        // is tested is the first write on a file that still has its mistakes.
        Window window(GetParam().bytes);
        // A copy, since the session changes its view as the move is played. With a reference, the
        // values wanted below would be the ones after the move, and the test would compare the
        // result with itself.
        const settings_window::View before = window.session().view();
        EXPECT_NE(before.banner, "") << "no mistake to repair";
        switch (each.kind) {
            case Move::Slider:
                window.play(move(0, each.row, 0.35f));
                break;
            case Move::Box:
                window.play(type(0, each.row, "2.5"));
                break;
            case Move::Tick:
                // Turns the box to the other state, whatever it showed, so the move is a real
                // change for files that mean on as well as for those that mean off.
                window.play(enable(0, !before.enabled));
                break;
        }
        window.play(closeWindow());
        const Settings read = readSettings(kSettingsPath);
        const std::string after = nameOf(each);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            // The scale that moved must read as its new value, 0.35 by slider or 2.5 by box; any
            // other must read as shown before. For the issue file the window shows 0.7, 0.5, 1000
            // and 1, so after the slider of PedScaleMale the game must read 0.35, 0.5, 1000 and 1.
            // The 0 that "0,7" gave and the fallback 0.5 for 1000 would both be wrong.
            const float wanted = each.kind == Move::Tick || i != each.row ? before.scales[i].value
                                 : each.kind == Move::Slider              ? 0.35f
                                                                          : 2.5f;
            EXPECT_EQ(read.*kScaleKeys[i].field, wanted) << kScaleKeys[i].key << " after " << after;
        }
        // Two checks that fail for different reasons: this one when the file and the window
        // disagree after the write, the next one when they agree on a state the player did not ask
        // for.
        EXPECT_EQ(read.enabled, window.session().view().enabled) << "Enabled after " << after;
        EXPECT_EQ(read.enabled, each.kind == Move::Tick ? !before.enabled : before.enabled)
            << "Enabled after " << after;
        // What the window shows now is what the game uses: a choice that changes nothing the
        // game reads (which copy of a key to keep) may still wait for Repair.
        EXPECT_TRUE(window.session().view().enabledInForce) << after;
        for (const settings_window::ScaleRow& row : window.session().view().scales) {
            EXPECT_TRUE(row.inForce) << after;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RepairTable, MoveOnAMistake, testing::ValuesIn(kMistakeFiles),
                         test_support::CaseName{});

// The file of the issue: one banner, one line a row, and the whole story in the tooltips.
TEST(Session, TheMistakesFileSaysEachMistakeInOneLine) {
    Window window(lines(kIssueLines));
    const settings_window::View& view = window.session().view();
    EXPECT_EQ(view.banner,
              "Dwindler.ini has 4 mistakes: the game uses the fallback sizes until they are "
              "repaired.");
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.enabledNote, "\"TRUE ; on\" reads as off: Repair writes TRUE");
    const char* const notes[] = {"\"0,7\" reads as 0: Repair writes 0.7",
                                 "Missing: Repair adds 0.5, the size the game uses now",
                                 "The game uses 0.5 until the file is repaired",
                                 "\"big\" is no number: Repair offers 1.0"};
    // PlayerScale shows "1" though Repair offers "1.0": a row that shows a fallback value uses its
    // short form, while the repaired line has the text the file will hold.
    const char* const texts[] = {"0.7", "0.5", "1000", "1"};
    // The fallback set is 0.5, 0.5, 0.5 and 1. The shown 0.7 and 1000 differ from it, so those
    // rows are not in force. The missing size shows 0.5 and the unreadable one shows 1, which are
    // what the game uses now.
    const bool inForce[] = {false, true, false, true};
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        EXPECT_EQ(view.scales[i].note, notes[i]) << kScaleKeys[i].key;
        EXPECT_EQ(view.scales[i].text, texts[i]) << kScaleKeys[i].key;
        EXPECT_EQ(view.scales[i].inForce, inForce[i]) << kScaleKeys[i].key;
    }
    EXPECT_EQ(view.status, "Your first change also repairs the file's mistakes, as Repair would.");
    // An ASSERT, because the lines below index into the list and must not run past its end. The
    // count is the banner's four: PedScaleAnimals=1000 is odd but reads as written, so it is no
    // mistake. The repairs come in the order of their lines.
    ASSERT_EQ(view.repairs.size(), 4u);
    EXPECT_EQ(view.repairs[0].change, "line 2: Enabled=TRUE ; on \u2192 ; on\nEnabled=TRUE");
    EXPECT_EQ(view.repairs[1].change, "line 3: PedScaleMale=0,7 \u2192 PedScaleMale=0.7");
    // Nothing in "big" tells which number was meant, so this repair is an offer with options to
    // choose from, split into a lead and the possible results. The repairs with one clear outcome
    // have a finished `change` sentence instead.
    EXPECT_FALSE(view.repairs[2].certain);
    EXPECT_EQ(view.repairs[2].lead, "line 5: PlayerScale=big \u2192");
    EXPECT_EQ(view.repairs[2].options, std::vector<std::string>{"PlayerScale=1.0"});
    EXPECT_EQ(view.repairs[3].change, "line 6: adds PedScaleFemale=0.5");
}

// Repair's OK: every change in one write, the file as the player meant it; Revert undoes it.
// A row's note on a line Repair changes or removes is one whole sentence for each kind of
// change, so that each language says "line" in the case its verb takes. (A misspelt key makes the
// plug-in use the fallback set, which the other rows' notes say.)
struct ChangeNoteCase {
    const char* name;
    companion::Language language;
    std::string file;
    std::string enabledNote;
    // In the order of kScaleKeys, the same as the rows of the view; an empty string means that the
    // row must have no note.
    std::array<std::string, kScaleCount> notes;
};

void PrintTo(const ChangeNoteCase& c, std::ostream* out) { *out << c.name; }

const std::string kMisspeltAnimals =
    "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimal=1.5\r\nPlayerScale=1.0\r\n";
const std::string kEnabledTwice =
    "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\nEnabled=TRUE\r\n";

const ChangeNoteCase kChangeNotes[] = {
    {"MisspeltKeyEnglish",
     companion::Language::en,
     kMisspeltAnimals,
     "",
     {"The game uses 0.5 until the file is repaired",
      "The game uses 0.5 until the file is repaired",
      "Repair makes line 5: PedScaleAnimal=1.5 \u2192 PedScaleAnimals=1.5", ""}},
    {"MisspeltKeyRussian",
     companion::Language::ru,
     kMisspeltAnimals,
     "",
     {"Игра берёт 0.5, пока файл не исправлен", "Игра берёт 0.5, пока файл не исправлен",
      "\u00ABИсправить\u00BB изменит строку 5: PedScaleAnimal=1.5 \u2192 PedScaleAnimals=1.5", ""}},
    {"MisspeltKeyGerman",
     companion::Language::de,
     kMisspeltAnimals,
     "",
     {"Das Spiel nutzt 0.5, bis die Datei repariert ist",
      "Das Spiel nutzt 0.5, bis die Datei repariert ist",
      "\u201EReparieren\u201C \u00E4ndert Zeile 5: PedScaleAnimal=1.5 \u2192 PedScaleAnimals=1.5",
      ""}},
    {"KeyTwiceEnglish",
     companion::Language::en,
     kEnabledTwice,
     "Repair removes line 7: Enabled=TRUE",
     {"", "", "", ""}},
    {"KeyTwicePolish",
     companion::Language::pl,
     kEnabledTwice,
     "\u201ENapraw\u201D usunie wiersz 7: Enabled=TRUE",
     {"", "", "", ""}},
};

class ChangeNote : public testing::TestWithParam<ChangeNoteCase> {
  protected:
    // The language outlasts the test that set it, and the other tests compare English sentences.
    // The reset is in TearDown because that runs after a failed check too.
    void TearDown() override { companion::useLanguage(companion::Language::en); }
};

TEST_P(ChangeNote, IsOneWholeSentenceInTheLanguage) {
    // Set before the window is made: the notes are put into words when the session opens the file,
    // so a later change of language would come too late for them.
    companion::useLanguage(GetParam().language);
    Window window(GetParam().file);
    const settings_window::View& view = window.session().view();
    EXPECT_EQ(view.enabledNote, GetParam().enabledNote);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        EXPECT_EQ(view.scales[i].note, GetParam().notes[i]) << kScaleKeys[i].key;
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, ChangeNote, testing::ValuesIn(kChangeNotes),
                         test_support::CaseName{});

TEST(Session, RepairWritesTheMeantFileOnceAndRevertUndoesIt) {
    struct Case {
        const char* name;
        std::string file;
        // One index for each repair that offers options, in the order of the list; repairs with
        // one outcome take no place in it. Left empty, the first option is used, which is how
        // "big" becomes 1.0 in the issue file.
        std::vector<std::size_t> chosen;
        std::string repaired;
    };
    // The expected bytes show how a repair treats the text. The comment after Enabled spoils its
    // value, so it moves to a line of its own above the key; the missing key goes last; 1000
    // stays, since it reads as written. Line ends and encoding remain those of the file, so the
    // UTF-16 file is wanted back in UTF-16. In the last case the indexes 1 and 1 pick 2 over 0.6
    // for the doubled key and 80 for "80%".
    const Case cases[] = {
        {"IssueFile",
         lines(kIssueLines),
         {},
         lines({"[SETTINGS]", "; on", "Enabled=TRUE", "PedScaleMale=0.7", "PedScaleAnimals=1000",
                "PlayerScale=1.0", "PedScaleFemale=0.5"})},
        {"IssueFileLf",
         lines(kIssueLines, "\n"),
         {},
         lines({"[SETTINGS]", "; on", "Enabled=TRUE", "PedScaleMale=0.7", "PedScaleAnimals=1000",
                "PlayerScale=1.0", "PedScaleFemale=0.5"},
               "\n")},
        {"IssueFileUtf16",
         utf16(lines(kIssueLines)),
         {},
         utf16(lines({"[SETTINGS]", "; on", "Enabled=TRUE", "PedScaleMale=0.7",
                      "PedScaleAnimals=1000", "PlayerScale=1.0", "PedScaleFemale=0.5"}))},
        // The second option of each choice: 80 as written, and the second copy of the key.
        {"ChoicesTheSecondWay",
         lines({"[SETTINGS]", "PedScaleMale=0.6", "PedScaleMale=2", "PedScaleFemale=0.6",
                "PedScaleAnimals=80%", "PlayerScale=1.0"}),
         {1, 1},
         lines({"[SETTINGS]", "PedScaleMale=2", "PedScaleFemale=0.6", "PedScaleAnimals=80",
                "PlayerScale=1.0"})},
    };
    for (const Case& c : cases) {
        Window window(c.file);
        window.play(tick(0));
        // Writes at once: no tick or flush follows, and the bytes are compared right after the
        // call.
        EXPECT_TRUE(window.session().repair(c.chosen)) << c.name;
        EXPECT_EQ(fileBytes(), c.repaired) << c.name;
        const settings_window::View& view = window.session().view();
        EXPECT_EQ(view.status,
                  "Repaired Dwindler.ini: the game reads the values shown. Revert undoes it.")
            << c.name;
        EXPECT_EQ(view.banner, "") << c.name;
        // The session has to remember the bytes it wrote itself. Otherwise its own repair would
        // look like another program's save, and the window would ask before a harmless Revert.
        EXPECT_FALSE(window.session().changedElsewhere()) << c.name;
        const Settings read = readSettings(kSettingsPath);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            EXPECT_EQ(read.*kScaleKeys[i].field, view.scales[i].value) << c.name;
            EXPECT_TRUE(view.scales[i].inForce) << c.name;
        }
        window.play(revert());
        // Back to the exact bytes of the start, mistakes, mark and encoding included, not to a
        // tidied form of them.
        EXPECT_EQ(fileBytes(), c.file) << c.name;
    }
}

// The file changed while the list was open (Notepad saved it): nothing is repaired, and the
// window shows the file as it is.
TEST(Session, RepairOfAFileChangedMeanwhileChangesNothing) {
    Window window(lines(kIssueLines));
    const std::string notepad = lines({"[SETTINGS]", "PedScaleMale=0,3"});
    // No tick comes after the edit, so the session still holds the repairs for the old bytes. The
    // repair itself has to compare the file with what the list was made from; applied to the new
    // text, changes meant for other line numbers would spoil it.
    window.play(editElsewhere(notepad));
    EXPECT_FALSE(window.session().repair({})) << "the window shows the refusal in a box";
    EXPECT_EQ(fileBytes(), notepad);
    EXPECT_EQ(window.session().view().status,
              "Dwindler.ini changed while the list was open, so nothing was repaired: open Repair "
              "again.");
    // A refusal still reads the file again: the note now speaks of the 0,3 just saved and no
    // longer of the 0,7 the window opened with.
    EXPECT_EQ(window.session().view().scales[0].note, "\"0,3\" reads as 0: Repair writes 0.3");
}

// A Dwindler.ini that Notepad saved as Dwindler.ini.txt, or one put where the plug-in never
// looks: Repair moves it into place, keeping its bytes, and Revert keeps it there, since
// removing it would lose the player's settings with the mistake.
TEST(Session, RepairPutsAMisplacedFileInPlaceAndRevertKeepsIt) {
    const std::string settings = kFile;
    const std::pair<std::string, std::string> misplaced[] = {
        {"Dwindler.ini.txt",
         "The settings file was saved as Dwindler.ini.txt: the plug-in reads only Dwindler.ini."},
        {"scripts/Dwindler.ini",
         "The plug-in reads Dwindler.ini only from the game folder, never from scripts."},
        {"plugins/Dwindler.ini",
         "The plug-in reads Dwindler.ini only from the game folder, never from plugins."},
    };
    for (const auto& [name, why] : misplaced) {
        // Opened with no settings file in the place the plug-in reads, only the misplaced one.
        // That is a mistake of the folder rather than of any line, yet it reaches the player
        // through the same list of repairs.
        Window window(std::nullopt, {{name, settings}});
        const settings_window::View& view = window.session().view();
        ASSERT_EQ(view.repairs.size(), 1u) << name;
        EXPECT_EQ(view.repairs[0].why, why);
        EXPECT_TRUE(window.session().repair({})) << name;
        // Two checks make up a move: the same bytes in the right place, and nothing left under the
        // old name. Either one alone would also pass for a copy or for a new file.
        EXPECT_EQ(fileBytes(), settings) << name;
        EXPECT_FALSE(fs::exists(name)) << name;
        EXPECT_EQ(view.status,
                  "Repaired Dwindler.ini: the game reads the values shown. Revert undoes it.")
            << name;
        EXPECT_TRUE(view.repairs.empty()) << name;
        EXPECT_EQ(view.scales[0].text, "0.8 ; men") << name;
        // Revert reports success although it leaves the file. This is the exception to the rule
        // for a file that was not there at opening, which Revert removes when the session made it;
        // here the bytes are the player's own.
        EXPECT_TRUE(window.session().revert()) << name;
        EXPECT_EQ(fileBytes(), settings) << name << ": Revert keeps the moved file";
    }
}

// The misplaced file went (another program removed it) before Repair: the status says which
// file and why, and nothing is made.
TEST(Session, RepairOfAMisplacedFileThatWentSaysWhy) {
    Window window(std::nullopt, {{"Dwindler.ini.txt", lines({"[SETTINGS]"})}});
    // Removed after opening, so the session still offers a repair for a file that is gone, and the
    // failure shows up only when the move is tried. The end of the sentence below is the system's
    // own text for the error.
    fs::remove("Dwindler.ini.txt");
    EXPECT_FALSE(window.session().repair({}));
    EXPECT_EQ(window.session().view().status,
              "Could not remove Dwindler.ini.txt: No such file or directory.");
    EXPECT_EQ(fileBytes(), std::nullopt);
}

// A file with mistakes saved elsewhere between a move and its write: the window shows the
// saved file and writes nothing over it; the move waits, and goes into the saved file next.
TEST(Session, AnEditElsewhereBeforeTheRepairingWriteIsKept) {
    Window window(lines(kIssueLines));
    const std::string notepad = lines({"[SETTINGS]", "PedScaleMale=0,3", "PedScaleFemale=0.4",
                                       "PedScaleAnimals=1.5", "PlayerScale=1.0"});
    // The flush is the first event after the edit, so the session learns of the new bytes at the
    // moment it wants to write. It then shows them and keeps the move waiting. Had a tick come in
    // between, as in AWaitingChangeOutlivesAnEditElsewhere, the first write would already have
    // gone through.
    window.play({move(0, 2, 0.9f), editElsewhere(notepad), closeWindow()});
    EXPECT_EQ(fileBytes(), notepad);
    EXPECT_TRUE(window.session().changedElsewhere());
    EXPECT_TRUE(window.session().pending());
    EXPECT_EQ(window.session().view().scales[1].text, "0.4");
    // The second flush has nothing new to find on disk, so it writes: the waiting 0.9 for
    // PedScaleAnimals, and the repair of the saved file's own "0,3" into 0.3. The 0.4 saved
    // meanwhile stays.
    window.play(closeWindow());
    EXPECT_EQ(fileBytes(), lines({"[SETTINGS]", "PedScaleMale=0.3", "PedScaleFemale=0.4",
                                  "PedScaleAnimals=0.9", "PlayerScale=1.0"}));
    EXPECT_EQ(window.session().view().status,
              "Wrote PedScaleAnimals=0.9, and repaired the file's mistakes as shown. Revert "
              "undoes both.");
}

// The banner's sentence, right in count and consequence for each file.
TEST(Session, TheBannerSaysHowManyMistakesAndWhatTheyDo) {
    // Pairs of a file and its banner. They cover the three consequences, worst first: the fallback
    // set is in force, a value is read other than it was meant, or nothing the game reads changes.
    // The last two come in singular and plural. The marked file adds a sentence, since what its
    // mark does depends on where the game runs.
    const std::pair<std::string, std::string> cases[] = {
        {lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6", "PedScaleAnimals=1.5",
                "PlayerScale=1.0"}),
         ""},
        {lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleAnimals=1.5", "PlayerScale=1.0"}),
         "Dwindler.ini has a mistake: the game uses the fallback sizes until it is repaired."},
        {lines({"[SETTINGS]", "Enabled=True", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                "PedScaleAnimals=1.5", "PlayerScale=1.0"}),
         "Dwindler.ini has a mistake: the game reads a value other than you meant until it is "
         "repaired."},
        {lines({"[SETTINGS]", "Enabled=True", "PedScaleMale=0,8", "PedScaleFemale=0.6",
                "PedScaleAnimals=1.5", "PlayerScale=1.0"}),
         "Dwindler.ini has 2 mistakes: the game reads values other than you meant until they are "
         "repaired."},
        {lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleMales=0.9", "PedScaleFemale=0.6",
                "PedScaleAnimals=1.5", "PlayerScale=1.0"}),
         "Dwindler.ini has a mistake that does not change what the game reads now: Repair tidies "
         "it."},
        {lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleMales=0.9", "PedScaleFemale=0.6",
                "PedScaleAnimals=1.5", "PlayerScale=1.0", "PlayerScale=1.0"}),
         "Dwindler.ini has 2 mistakes that do not change what the game reads now: Repair tidies "
         "them."},
        {"\xEF\xBB\xBF" + lines({"[SETTINGS]", "PedScaleMale=0.8", "PedScaleFemale=0.6",
                                 "PedScaleAnimals=1.5", "PlayerScale=1.0"}),
         "Dwindler.ini has a mistake: the game uses the fallback sizes until it is repaired. On "
         "Windows, as here, the byte-order mark hides [SETTINGS]; Wine and Proton skip it."},
    };
    for (const auto& [file, banner] : cases) {
        Window window(file);
        EXPECT_EQ(window.session().view().banner, banner) << file;
        // The banner and the list must agree: a banner without repairs would send the player to an
        // empty list, and repairs without a banner would go unseen.
        EXPECT_EQ(window.session().view().repairs.empty(), banner.empty()) << file;
    }
}

// The byte-order mark case a player met: one step up on Women writes 0.75 over the file's 0.7,
// every other byte kept but the mark.
TEST(Session, AMarkedFileKeepsThePlayersValueThroughTheRepair) {
    const std::string rest =
        "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.7\"\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
    Window window("\xEF\xBB\xBF" + rest);
    EXPECT_EQ(window.session().view().scales[1].value, 0.7f);
    // Read as Windows reads it (the checker's and the window's reading here): the mark hides the
    // section, and the game uses the fallback sizes, which each note names.
    ASSERT_EQ(companion::markReadingHere(), companion::MarkReading::HidesHeader);
    // Stops before PlayerScale, whose 1.0 is also its fallback, so the game uses what the file
    // says there and the row needs no note. The other three differ from 0.5.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(window.session().view().scales[i].note,
                  "The game uses 0.5 until the file is repaired")
            << kScaleKeys[i].key;
    }
    EXPECT_EQ(window.session().view().scales[3].note, "") << "PlayerScale=1.0 is the fallback's";
    EXPECT_EQ(window.session().view().status,
              "Your first change also repairs the file's mistakes, as Repair would.");
    EXPECT_EQ(window.session().view().banner,
              "Dwindler.ini has a mistake: the game uses the fallback sizes until it is repaired. "
              "On Windows, as here, the byte-order mark hides [SETTINGS]; Wine and Proton skip "
              "it.");
    // Starts from the value the window shows, 0.7, as one step of the slider does, and so arrives
    // at 0.75. Starting from the 0.5 in force would have given 0.55 and lost the player's number.
    window.play({move(0, 1, window.session().view().scales[1].value + 0.05f), tick(300)});
    // The new number goes inside the quotes the player used. The mark is gone, because as long as
    // it stood the section would stay hidden and the 0.75 would have no effect.
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.75\"\r\n"
              "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
}

// Normal sizes sets every scale to 1.0, as a player writes it, in one write; Revert undoes it.
TEST(Session, NormalSizesIsOneChangeThatRevertUndoes) {
    Window window(kFile);
    window.play({normalSizes(0), tick(300)});
    EXPECT_EQ(fileBytes(),
              "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=1.0 ; men\r\n"
              "PedScaleFemale=1.0\r\nPedScaleAnimals=1.0\r\nPlayerScale=1.0\r\n");
    // PlayerScale is not named: it was 1.0 already, so there was no change to write. The status
    // lists what changed, not what the command covers.
    EXPECT_EQ(window.session().view().status,
              "Wrote PedScaleMale=1.0, PedScaleFemale=1.0, PedScaleAnimals=1.0.");
    EXPECT_EQ(window.session().view().scales[0].text, "1.0");
    EXPECT_FALSE(window.session().changedElsewhere()) << "its own write is no edit from elsewhere";
    window.play(revert());
    EXPECT_EQ(fileBytes(), kFile);
}

// Revert would also undo what another program saved: the session knows, and the window asks.
TEST(Session, KnowsWhenTheFileChangedElsewhere) {
    Window window(kFile);
    window.play(tick(0));
    EXPECT_FALSE(window.session().changedElsewhere());
    window.play({editElsewhere("[SETTINGS]\r\nPedScaleMale=0.3\r\n"), tick(300)});
    EXPECT_TRUE(window.session().changedElsewhere());
    // The session's own part is to know and to obey: Revert goes through and drops the other
    // program's save. Asking first is left to the window, which learns from changedElsewhere that
    // there is something to lose.
    window.play(revert());
    EXPECT_FALSE(window.session().changedElsewhere());
    EXPECT_EQ(fileBytes(), kFile);
}

// The window's own Remove deleted Dwindler.ini: taken as its own doing, whether or not a tick of
// the window saw the file go first, the later looks at the file find nothing new, the sentence
// said of the removal stays, and Revert, which puts the file back, has no edit from elsewhere to
// ask about. An edit from elsewhere made before the removal is still one.
TEST(Session, AFileItsOwnRemoveDeletedIsNoEditFromElsewhere) {
    struct Row {
        const char* name;
        bool tickFirst;  // a tick of the window saw the file gone before the change's reply
        bool elsewhereBefore;
    };
    for (const Row& row : {Row{"taken at once", false, false}, Row{"seen by a tick", true, false},
                           Row{"edited elsewhere before", true, true}}) {
        Window window(kFile);
        window.play(tick(0));
        fs::remove(kIniName);
        if (row.tickFirst) window.play(tick(1500));
        window.session().takeOwnChange(row.elsewhereBefore);
        window.session().say("Removed.");
        window.play({tick(3000), tick(4500)});
        EXPECT_EQ(window.session().changedElsewhere(), row.elsewhereBefore) << row.name;
        EXPECT_EQ(window.session().view().status, "Removed.") << row.name;
        window.play(revert());
        EXPECT_EQ(fileBytes(), kFile) << row.name;
    }
}

// Typed with a zero too many, a value shows as the file holds it once written.
TEST(Session, ATypedValueShowsAsWrittenOnceWritten) {
    Window window(kFile);
    // The box keeps what was typed until the write; after it, the row shows the text now in the
    // file, which has the number in its short form.
    window.play({type(0, 0, "0.60"), tick(300)});
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
}

// Opening and closing on a file that needs a repair writes nothing when nothing changed.
TEST(Session, NothingChangedWritesNothing) {
    // A file with two mistakes, an empty size and a missing one, so there is something a repair
    // could write. Neither a tick long after the delay nor the flush may do it: a repair goes
    // along with a change by the player or is asked for.
    const std::string file =
        "[SETTINGS]\r\nPedScaleMale=\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\n";
    Window window(file);
    window.play({tick(1000), closeWindow()});
    EXPECT_EQ(fileBytes(), file);
}

TEST(Session, ARefusedTextSaysWhyInTheCheckersWords) {
    Window window(kFile);
    window.play(type(0, 0, "0,6"));
    const settings_window::ScaleRow& row = window.session().view().scales[0];
    EXPECT_EQ(row.text, "0,6");
    // Text and value part ways here: the box keeps "0,6" so that the player can correct it, while
    // the value stays at the 0.8 of the file, since 0 is not what was meant.
    EXPECT_EQ(row.value, 0.8f) << "the trackbar and the picture keep the last value";
    EXPECT_EQ(row.note, "Not written: \"0,6\" would read as 0");
    EXPECT_EQ(row.tip,
              "PedScaleMale is \"0,6\": the decimal comma ends the number, so it reads as 0. Use a "
              "period, as in 0.8. It is not written until it reads as a number.");
    window.play(type(50, 0, "big"));
    EXPECT_EQ(window.session().view().scales[0].note,
              "Not written: the plug-in cannot read \"big\"");
    // Text that does not read leaves nothing to write, so closing the window now would change
    // nothing. The good "0.6" below makes a change wait again.
    EXPECT_FALSE(window.session().pending());
    window.play(type(100, 0, "0.6"));
    EXPECT_EQ(window.session().view().scales[0].note, "");
    EXPECT_TRUE(window.session().pending());
}

// A file it may not write keeps its bytes; the window keeps the values and says why, and the
// next change writes them all.
TEST(Session, AReadOnlyFileKeepsItsBytesAndTheValuesWait) {
    Window window(kFile);
    // The write is tried at 300 and refused. The session leaves the bytes alone but does not drop
    // the change: the row still shows 0.6 and the change still waits, so the player need not enter
    // it again.
    window.play({makeReadOnly(), move(0, 0, 0.6f), tick(300)});
    EXPECT_EQ(fileBytes(), kFile);
    EXPECT_EQ(window.session().view().status,
              "Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box "
              "(right-click the file, Properties) and try again.");
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
    EXPECT_TRUE(window.session().pending());
    // The file can be written again and the delay is long over, yet this tick does nothing. After
    // a failure the session waits for the next change, so the same refusal does not come back on
    // every tick.
    window.play({makeWritable(), tick(1000)});
    EXPECT_EQ(fileBytes(), kFile) << "only a change tries again";
    // The new move at 1000 is due at 1300, and its write takes along the 0.6 that had been waiting
    // since the refusal.
    window.play({move(1000, 3, 1.5f), tick(1300)});
    EXPECT_EQ(
        fileBytes(),
        "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\nPedScaleFemale=0.7\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.5\r\n");
}

// A read-only file stays as it is through a move that would repair it, and through Repair.
TEST(Session, AReadOnlyFileIsNeitherRepairedNorMoved) {
    Window window(lines(kIssueLines));
    window.play({makeReadOnly(), move(0, 1, 0.6f), tick(300)});
    const std::string readOnly =
        "Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box (right-click "
        "the file, Properties) and try again.";
    EXPECT_EQ(fileBytes(), lines(kIssueLines));
    EXPECT_EQ(window.session().view().status, readOnly);
    EXPECT_TRUE(window.session().pending());
    // The refusal holds on both ways to write, the delayed one after a move and the immediate one
    // of Repair, with the same sentence. Here it must also keep the file's mistakes as they are: a
    // half-done repair would be worse than none.
    EXPECT_FALSE(window.session().repair({}));
    EXPECT_EQ(fileBytes(), lines(kIssueLines));
    EXPECT_EQ(window.session().view().status, readOnly);
    window.play(makeWritable());
}

TEST(Session, TheFirstWriteRepairsAsShownAndSaysSo) {
    Window window(
        "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=\r\nPedScaleAnimals=1.5\r\n"
        "PlayerScale=1.0\r\n");
    // Said as soon as the file is opened, before anything is touched, so the player knows that
    // moving one control will change other lines too.
    EXPECT_EQ(window.session().view().status,
              "Your first change also repairs the file's mistakes, as Repair would.");
    window.play({move(0, 0, 0.6f), tick(300)});
    EXPECT_EQ(window.session().view().status,
              "Wrote PedScaleMale=0.6, and repaired the file's mistakes as shown. Revert undoes "
              "both.");
    // The empty PedScaleFemale gets 0.5, the fallback the game was using for it, so the repair
    // does not change that size in the game. No Enabled line is added, as its absence is no
    // mistake.
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
              "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
    EXPECT_EQ(window.session().view().scales[1].text, "0.5") << "the repaired key shows its value";
    EXPECT_EQ(window.session().view().scales[1].note, "");
}

TEST(Session, NoFileAtOpenIsMadeByTheFirstChangeAndRevertRemovesIt) {
    Window window(std::nullopt);
    const settings_window::View& view = window.session().view();
    EXPECT_EQ(view.status,
              "There is no settings file yet: the first change makes it, with every key.");
    // Without a file the controls show the fallback set, which is what the plug-in uses then, and
    // the box is ticked for the same reason.
    EXPECT_EQ(view.scales[0].text, "0.5");
    EXPECT_TRUE(view.enabled);
    window.play({move(0, 3, 1.5f), tick(300)});
    // Every key is written, not just the one that moved: a file with PlayerScale alone would lack
    // three sizes, and the plug-in would ignore it for the fallback set.
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.5\r\nPedScaleFemale=0.5\r\n"
              "PedScaleAnimals=0.5\r\nPlayerScale=1.5\r\n");
    EXPECT_EQ(view.status, "Created the settings file with PlayerScale=1.5.");
    window.play(revert());
    // Going back to how things were means no file at all here. An empty file would not do, since
    // it would count as a settings file with all its sizes missing.
    EXPECT_EQ(fileBytes(), std::nullopt);
    EXPECT_EQ(view.status,
              "Removed the settings file, which was not there when this window opened.");
}

// ---- The file on disk ----

// The worker's look at the game folder and the running game reaches the verdict of Dwindler.ini
// in the current folder or in a game folder the window chose; a file named on the command line
// stands alone, as the checker's FILE does.
TEST(DiskFile, TakesALookAroundOnlyWhereItLooks) {
    TempFolder folder;
    std::filesystem::create_directory("game");
    companion::Surroundings running;
    running.game.checked = true;
    running.game.running = true;
    struct Row {
        const char* name;
        DiskFile file;
        std::string shown;
        std::optional<std::filesystem::path> lookedAt;
        bool taken;
    };
    const Row rows[] = {
        {"current folder", DiskFile(kIniName, false), "Dwindler.ini", folder.path(), true},
        {"game folder", DiskFile::inGameFolder(folder.path() / "game"),
         (folder.path() / "game" / kIniName).string(), folder.path() / "game", true},
        {"named", DiskFile("other.ini", true), "other.ini", std::nullopt, false},
    };
    const settings_window::FolderLook look{running, {}};
    for (Row row : rows) {
        EXPECT_EQ(row.file.name(), row.shown) << row.name;
        EXPECT_EQ(row.file.lookedAtFolder(), row.lookedAt) << row.name;
        EXPECT_EQ(row.file.takeSurroundings(look), row.taken) << row.name;
        EXPECT_EQ(row.file.surroundings(), row.taken ? running : companion::Surroundings{})
            << row.name;
        EXPECT_FALSE(row.file.takeSurroundings(look)) << row.name << ": the same look again";
    }
}

// Repair moves the Dwindler.ini.txt of the game folder the window chose, wherever it runs.
TEST(DiskFile, RepairsTheChosenGameFoldersFile) {
    TempFolder folder;
    std::filesystem::create_directory("game");
    folder.write("game/Dwindler.ini.txt", kFile);
    DiskFile file = DiskFile::inGameFolder(folder.path() / "game");
    ASSERT_TRUE(
        file.takeSurroundings(settings_window::lookAroundFile(folder.path() / "game", false)));
    const std::vector<companion::Repair> repairs = file.folderRepairs().value();
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repairs.front().before, "Dwindler.ini.txt");
    EXPECT_EQ(file.repairFolder(repairs), "");
    EXPECT_EQ(companion::readFileBytes("game/Dwindler.ini"), kFile);
    EXPECT_FALSE(std::filesystem::exists("game/Dwindler.ini.txt"));
    EXPECT_FALSE(std::filesystem::exists(kIniName));
}

// Revert of a file the window made: it goes again, or the sentence says why it stays.
TEST(DiskFile, RevertRemovesTheFileItMadeOrSaysWhyNot) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    DiskFile file(kIniName, false);
    {
        // The lock lasts as long as this object, and the inner braces end it before the second
        // half of the test needs to remove the file. Where the lock cannot be made, GTEST_SKIP
        // leaves the whole test, the second half included.
        test_support::ImmutableFolder locked(folder.path());
        if (!locked.made()) GTEST_SKIP() << "this file system cannot make a folder immutable";
        // std::nullopt stands for the state "no file", so to restore it is to remove the file. In
        // a locked folder the system refuses, and the answer carries its reason.
        EXPECT_EQ(file.restore(std::nullopt),
                  "Could not remove Dwindler.ini: Operation not permitted.");
    }
    EXPECT_EQ(companion::readFileBytes(kIniName), kFile);
    // The same call once the lock is gone: a failed restore leaves the file whole, and trying
    // again is enough to finish it.
    EXPECT_EQ(file.restore(std::nullopt), "");
    EXPECT_FALSE(std::filesystem::exists(kIniName));
}

// Without a Dwindler.ini, whether the folder holds a misplaced copy is the worker's to look at:
// until its look comes, the window says neither that there is no file nor that one is
// misplaced; then it says which, unless a button said something meanwhile. A look made before
// the first change created the file, and taken after, lists nothing.
struct FirstLookCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> others;
    std::string notice;  // told as the window opens
    enum Meanwhile { Nothing, ButtonSaid, Created } meanwhile;
    std::string statusBefore, statusAfter;
    std::size_t repairsAfter;
};

void PrintTo(const FirstLookCase& c, std::ostream* out) { *out << c.name; }

class SessionFirstLook : public testing::TestWithParam<FirstLookCase> {};

const std::string kNoFileYet =
    "There is no settings file yet: the first change makes it, with every key.";
const std::string kCreated = "Created the settings file with PlayerScale=1.5.";

TEST_P(SessionFirstLook, SaysWhatTheLookFound) {
    const FirstLookCase& c = GetParam();
    Window window(std::nullopt, c.others, false);
    const settings_window::View& view = window.session().view();
    if (!c.notice.empty()) window.session().tell(c.notice);
    const settings_window::FolderLook look = window.lookNow();
    if (c.meanwhile == FirstLookCase::ButtonSaid) window.session().say("A button's sentence.");
    if (c.meanwhile == FirstLookCase::Created) window.play({move(0, 3, 1.5f), tick(300)});
    EXPECT_EQ(view.status, c.statusBefore);
    EXPECT_EQ(view.banner, "");
    EXPECT_TRUE(view.repairs.empty());
    window.take(look);
    EXPECT_EQ(view.status, c.statusAfter);
    ASSERT_EQ(view.repairs.size(), c.repairsAfter);
    EXPECT_EQ(view.banner.empty(), c.repairsAfter == 0) << view.banner;
    if (c.repairsAfter > 0) {
        EXPECT_EQ(view.repairs[0].change, "Dwindler.ini.txt → Dwindler.ini");
    }
}

const std::pair<std::string, std::string> kNotepadCopy = {"Dwindler.ini.txt", "[SETTINGS]\r\n"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionFirstLook,
    testing::Values(
        FirstLookCase{"NoCopy", {}, "", FirstLookCase::Nothing, "", kNoFileYet, 0},
        FirstLookCase{"ACopy", {kNotepadCopy}, "", FirstLookCase::Nothing, "", "", 1},
        FirstLookCase{"NoticeThenNoCopy",
                      {},
                      "Unknown tag.",
                      FirstLookCase::Nothing,
                      "Unknown tag.",
                      "Unknown tag. " + kNoFileYet,
                      0},
        FirstLookCase{"NoticeThenACopy",
                      {kNotepadCopy},
                      "Unknown tag.",
                      FirstLookCase::Nothing,
                      "Unknown tag.",
                      "Unknown tag.",
                      1},
        FirstLookCase{"AButtonSaidMeanwhile",
                      {},
                      "",
                      FirstLookCase::ButtonSaid,
                      "A button's sentence.",
                      "A button's sentence.",
                      0},
        FirstLookCase{
            "CreatedMeanwhile", {kNotepadCopy}, "", FirstLookCase::Created, kCreated, kCreated, 0}),
    [](const testing::TestParamInfo<FirstLookCase>& row) { return std::string(row.param.name); });

// The misplaced copy listed, then gone (another program moved it): the next look takes it off
// the list and says there is no file; a file named on the command line takes no look.
TEST(Session, ALaterLookTakesAGoneCopyOffTheList) {
    Window window(std::nullopt, {kNotepadCopy});
    const settings_window::View& view = window.session().view();
    ASSERT_EQ(view.repairs.size(), 1u);
    fs::remove("Dwindler.ini.txt");
    window.take(window.lookNow());
    EXPECT_TRUE(view.repairs.empty());
    EXPECT_EQ(view.banner, "");
    EXPECT_EQ(view.status, kNoFileYet);

    // The same look again is no change; a copy found elsewhere is.
    DiskFile file(kIniName, false);
    EXPECT_TRUE(file.takeSurroundings(window.lookNow()));
    EXPECT_FALSE(file.takeSurroundings(window.lookNow()));
    fs::create_directories("scripts");
    std::ofstream("scripts/Dwindler.ini") << "[SETTINGS]\r\n";
    const settings_window::FolderLook inScripts = window.lookNow();
    EXPECT_TRUE(file.takeSurroundings(inScripts));
    EXPECT_FALSE(file.takeSurroundings(inScripts));
    fs::remove("scripts/Dwindler.ini");
    std::ofstream("Dwindler.ini.txt") << "[SETTINGS]\r\n";
    EXPECT_TRUE(file.takeSurroundings(window.lookNow())) << "another copy, in another place";

    DiskFile named(fs::current_path() / "Other.ini", true);
    EXPECT_FALSE(named.takeSurroundings(window.lookNow()));
    ASSERT_TRUE(named.folderRepairs().has_value()) << "a named file waits for no look";
    EXPECT_TRUE(named.folderRepairs()->empty());
}

}  // namespace
