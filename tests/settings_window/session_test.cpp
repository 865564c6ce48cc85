// The settings window's model, driven by tables of events on a real file in a fresh folder:
// what it writes and when, what its controls show, an edit made elsewhere, Revert, and a file
// it may not write.
#include "tools/settings/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

#include "companion/settings_file.h"
#include "settings.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"
#include "tools/settings/disk_file.h"

namespace {

namespace fs = std::filesystem;
using settings_window::Clock;
using settings_window::DiskFile;
using settings_window::Session;
using std::chrono::milliseconds;
using test_support::kIniName;
using test_support::TempFolder;

const std::string kFile =
    "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";

std::optional<std::string> fileBytes() { return companion::readFileBytes(kIniName); }

// One event, at a time in milliseconds from the window's opening.
struct Event {
    enum Kind { Move, Type, Enable, Tick, Edit, Revert, Close, ReadOnly, Writable, Normal } kind;
    int at = 0;
    std::size_t row = 0;
    float value = 0.0f;
    std::string text;  // Type: the box's text; Edit: the file's new bytes
};

Event move(int at, std::size_t row, float value) { return {Event::Move, at, row, value, ""}; }
Event type(int at, std::size_t row, std::string text) {
    return {Event::Type, at, row, 0.0f, std::move(text)};
}
Event enable(int at, bool on) { return {Event::Enable, at, 0, on ? 1.0f : 0.0f, ""}; }
Event tick(int at) { return {Event::Tick, at, 0, 0.0f, ""}; }
Event editElsewhere(std::string bytes) { return {Event::Edit, 0, 0, 0.0f, std::move(bytes)}; }
Event revert() { return {Event::Revert, 0, 0, 0.0f, ""}; }
Event closeWindow() { return {Event::Close, 0, 0, 0.0f, ""}; }
Event makeReadOnly() { return {Event::ReadOnly, 0, 0, 0.0f, ""}; }
Event makeWritable() { return {Event::Writable, 0, 0, 0.0f, ""}; }
Event normalSizes(int at) { return {Event::Normal, at, 0, 0.0f, ""}; }

// A window opened on a file (or none), the events played on it.
class Window {
  public:
    explicit Window(const std::optional<std::string>& bytes) {
        if (bytes) folder_.write(kIniName, *bytes);
        session_.open();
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

  private:
    TempFolder folder_;
    DiskFile file_{kIniName, false};
    Session session_{file_};
    Clock::time_point opened_ = Clock::now();
};

struct WriteCase {
    const char* name;
    std::vector<Event> events;
    std::optional<std::string> after;  // the file's bytes after the events (nothing: no file)
    std::string status;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class SessionWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(SessionWrites, WritesWhatThePlayerSetAndKeepsTheRest) {
    const WriteCase& row = GetParam();
    Window window(kFile);
    window.play(row.events);
    EXPECT_EQ(fileBytes(), row.after);
    EXPECT_EQ(window.session().view().status, row.status);
    if (row.after && !window.session().pending()) {
        const Settings read = readSettings(kSettingsPath);
        for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
            EXPECT_EQ(read.*kScaleKeys[i].field, window.session().view().scales[i].value)
                << kScaleKeys[i].key << ": the plug-in reads what the window shows";
        }
        EXPECT_EQ(read.enabled, window.session().view().enabled);
    }
}

const std::string kMale06 =
    "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";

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
    const unsigned opened = window.session().fileRevision();
    window.play({tick(0),
                 editElsewhere("[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.5 ; notepad\r\n"
                               "PedScaleFemale=0,9\r\nPedScaleAnimals=2\r\nPlayerScale=1\r\n"),
                 tick(250)});
    const settings_window::View& view = window.session().view();
    EXPECT_NE(window.session().fileRevision(), opened);
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(view.enabledNote, "") << "false says what it means";
    EXPECT_EQ(view.scales[0].text, "0.5 ; notepad");
    EXPECT_EQ(view.scales[0].value, 0.5f);
    EXPECT_EQ(view.scales[0].note,
              "PedScaleMale is \"0.5 ; notepad\": the text after the number is ignored, so it "
              "reads as 0.5.");
    EXPECT_EQ(view.scales[1].text, "0,9");
    EXPECT_EQ(view.scales[1].note,
              "PedScaleFemale is \"0,9\": the decimal comma ends the number, so it reads as 0. "
              "Use a period, as in 0.8.");
    EXPECT_EQ(view.scales[2].text, "2");
    EXPECT_EQ(view.scales[2].note, "");
    EXPECT_NE(view.verdict.find("PedScaleMale     0.5"), std::string::npos) << view.verdict;

    window.play({move(300, 2, 1.25f), tick(600)});
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.5 ; notepad\r\n"
              "PedScaleFemale=0,9\r\nPedScaleAnimals=1.25\r\nPlayerScale=1\r\n");
}

// A change that waits keeps the player's value when the file changes under it.
TEST(Session, AWaitingChangeOutlivesAnEditElsewhere) {
    Window window(kFile);
    window.play({tick(0), move(100, 0, 0.6f),
                 editElsewhere("[SETTINGS]\r\nPedScaleMale=0.9\r\nPedScaleFemale=0.4\r\n"
                               "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n"),
                 tick(250)});
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
    EXPECT_EQ(window.session().view().scales[1].text, "0.4");
    window.play(tick(400));
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.4\r\n"
              "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
}

// The controls show what the game does now, fallback included: a file that falls back has the
// plug-in on, whatever its Enabled says, and the notes say what the file holds and what the first
// write makes of it.
TEST(Session, ShowsWhatTheGameDoesNowAndWhatAWriteWillMakeOfIt) {
    Window window(
        "[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0.8\r\nPedScaleAnimals=1.5\r\n"
        "PlayerScale=1.0\r\n");
    const settings_window::View& view = window.session().view();
    EXPECT_TRUE(view.enabled) << "the fallback set switches the plug-in on";
    EXPECT_EQ(view.enabledNote,
              "Enabled is \"TRUE ; on\", and only TRUE or true switch the plug-in on: it would be "
              "off, but the fallback set switches it on. A comment on the same line is part of the "
              "value: put comments on a line of their own. Once the first change is written, the "
              "file reads, and the plug-in is off.");
    EXPECT_EQ(view.scales[1].text, "0.5");
    EXPECT_EQ(view.scales[1].note,
              "PedScaleFemale is missing: this alone makes the plug-in use the fallback set "
              "(Enabled=TRUE, PedScaleMale=0.5, PedScaleFemale=0.5, PedScaleAnimals=0.5, "
              "PlayerScale=1), whatever Enabled says. The first change writes PedScaleFemale=0.5, "
              "the value the game uses now.");
    EXPECT_EQ(view.scales[1].value, 0.5f) << "the fallback value, which the plug-in uses now";
    EXPECT_EQ(view.scales[0].value, 0.8f) << "the file's own number, which a write keeps";
    EXPECT_EQ(view.scales[0].note,
              "The game uses 0.5 now, from the fallback set; the file's 0.8 counts once the first "
              "change is written.");
    window.play(enable(0, true));
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.enabledNote, "");
}

// What the check box shows of Enabled's text in a file that reads.
TEST(Session, EnabledAsThePluginReadsIt) {
    struct Row {
        const char* line;  // "" for no Enabled line
        bool ticked;
        bool noted;
    };
    for (const Row& row : {Row{"", true, false}, Row{"Enabled=FALSE", false, false},
                           Row{"Enabled=false", false, false}, Row{"Enabled=true", true, false},
                           Row{"Enabled=True", false, true}}) {
        Window window("[SETTINGS]\r\n" + std::string(row.line) + (*row.line ? "\r\n" : "") +
                      "PedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\n"
                      "PlayerScale=1.0\r\n");
        EXPECT_EQ(window.session().view().enabled, row.ticked) << row.line;
        EXPECT_EQ(!window.session().view().enabledNote.empty(), row.noted) << row.line;
    }
}

// Files whose first write repairs them. Whatever single control moves, every number the player
// wrote in the file survives the write, as the plug-in then reads it.
struct KeptCase {
    const char* name;
    std::string file;
    std::vector<std::pair<const char*, float>> written;  // the numbers the player wrote
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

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
        Window window(GetParam().file);
        // The controls show the file's numbers before any move, and a move starts from them.
        for (const auto& [key, value] : GetParam().written) {
            for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
                if (std::string_view(kScaleKeys[i].key) == key) {
                    EXPECT_EQ(window.session().view().scales[i].value, value) << key;
                }
            }
        }
        window.play({move(0, moved, 0.35f), closeWindow()});
        const Settings read = readSettings(kSettingsPath);
        EXPECT_EQ(read.*kScaleKeys[moved].field, 0.35f) << kScaleKeys[moved].key;
        for (const auto& [key, value] : GetParam().written) {
            for (std::size_t i = 0; i < std::size(kScaleKeys); ++i) {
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

// The byte-order mark case a player met: one step up on Women writes 0.75 over the file's 0.7,
// every other byte kept but the mark.
TEST(Session, AMarkedFileKeepsThePlayersValueThroughTheRepair) {
    const std::string rest =
        "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.7\"\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
    Window window("\xEF\xBB\xBF" + rest);
    EXPECT_EQ(window.session().view().scales[1].value, 0.7f);
    EXPECT_EQ(window.session().view().status,
              "Before writing the first change, this window will also do this. Removed the UTF-8 "
              "byte-order mark at the start of the file: Windows reads it as part of the first "
              "line, which hid the [SETTINGS] header. The sizes shown are those the game uses once "
              "that is written.");
    window.play({move(0, 1, window.session().view().scales[1].value + 0.05f), tick(300)});
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.75\"\r\n"
              "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
}

// Normal sizes sets every scale to 1.0 in one write; Revert undoes it.
TEST(Session, NormalSizesIsOneChangeThatRevertUndoes) {
    Window window(kFile);
    window.play({normalSizes(0), tick(300)});
    EXPECT_EQ(
        fileBytes(),
        "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=1 ; men\r\nPedScaleFemale=1\r\n"
        "PedScaleAnimals=1\r\nPlayerScale=1.0\r\n");
    EXPECT_EQ(window.session().view().status,
              "Wrote PedScaleMale=1, PedScaleFemale=1, PedScaleAnimals=1.");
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
    window.play(revert());
    EXPECT_FALSE(window.session().changedElsewhere());
    EXPECT_EQ(fileBytes(), kFile);
}

// Typed with a zero too many, a value shows as the file holds it once written.
TEST(Session, ATypedValueShowsAsWrittenOnceWritten) {
    Window window(kFile);
    window.play({type(0, 0, "0.60"), tick(300)});
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
}

// Opening and closing on a file that needs a repair writes nothing when nothing changed.
TEST(Session, NothingChangedWritesNothing) {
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
    EXPECT_EQ(row.value, 0.8f) << "the trackbar and the picture keep the last value";
    EXPECT_EQ(row.note,
              "PedScaleMale is \"0,6\": the decimal comma ends the number, so it reads as 0. Use a "
              "period, as in 0.8. It is not written until it reads as a number.");
    EXPECT_FALSE(window.session().pending());
    window.play(type(100, 0, "0.6"));
    EXPECT_EQ(window.session().view().scales[0].note, "");
    EXPECT_TRUE(window.session().pending());
}

// A file it may not write keeps its bytes; the window keeps the values and says why, and the
// next change writes them all.
TEST(Session, AReadOnlyFileKeepsItsBytesAndTheValuesWait) {
    Window window(kFile);
    window.play({makeReadOnly(), move(0, 0, 0.6f), tick(300)});
    EXPECT_EQ(fileBytes(), kFile);
    EXPECT_EQ(window.session().view().status,
              "Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box "
              "(right-click the file, Properties) and try again.");
    EXPECT_EQ(window.session().view().scales[0].text, "0.6");
    EXPECT_TRUE(window.session().pending());
    window.play({makeWritable(), tick(1000)});
    EXPECT_EQ(fileBytes(), kFile) << "only a change tries again";
    window.play({move(1000, 3, 1.5f), tick(1300)});
    EXPECT_EQ(
        fileBytes(),
        "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\nPedScaleFemale=0.7\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.5\r\n");
}

TEST(Session, TheFirstWritesRepairsAreShownBeforeIt) {
    Window window(
        "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=\r\nPedScaleAnimals=1.5\r\n"
        "PlayerScale=1.0\r\n");
    const std::string repair =
        "Set PedScaleFemale=0.5 in place of \"\", the value the plug-in used: a scale it cannot "
        "read makes it ignore the whole file, the new value too.";
    EXPECT_EQ(window.session().view().status,
              "Before writing the first change, this window will also do this. " + repair +
                  " The sizes shown are those the game uses once that is written.");
    window.play({move(0, 0, 0.6f), tick(300)});
    EXPECT_EQ(window.session().view().status, "Wrote PedScaleMale=0.6. " + repair);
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
    EXPECT_EQ(view.scales[0].text, "0.5");
    EXPECT_TRUE(view.enabled);
    window.play({move(0, 3, 1.5f), tick(300)});
    EXPECT_EQ(fileBytes(),
              "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.5\r\nPedScaleFemale=0.5\r\n"
              "PedScaleAnimals=0.5\r\nPlayerScale=1.5\r\n");
    EXPECT_EQ(view.status, "Created the settings file with PlayerScale=1.5.");
    window.play(revert());
    EXPECT_EQ(fileBytes(), std::nullopt);
    EXPECT_EQ(view.status,
              "Removed the settings file, which was not there when this window opened.");
}

}  // namespace
