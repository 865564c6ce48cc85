// What the window's controls show, worked out without the window: the slider's position and
// back, the caption under each figure, the picture's name, the title, and the plug-in's row.
#include "tools/settings/window_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "companion/words/messages.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using settings_window::kTrackMax;
using settings_window::kTrackMin;

// Every ordered comparison with NaN is false, so a clamp made of plain comparisons can let it slip
// through. The tables below pin it to the low end instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One row of the position table: a size as the settings hold it, and the slider position in
// hundredths it must show at. A size of 1.0 stands at 100.
struct PositionCase {
    const char* name;
    float value;
    int position;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: it ties the suite's name to the case type, so that each TEST_P body reads its
// row through GetParam().
class TrackPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(TrackPosition, IsTheValueInHundredthsWithinTheEnds) {
    EXPECT_EQ(settings_window::trackPosition(GetParam().value), GetParam().position);
}

// Rounding is to the nearest hundredth: 0.455 is 45.5 hundredths and goes to 46, 0.454 is 45.4 and
// goes to 45. The rows for 1e30, infinity and NaN have no int to become, and C++ leaves such a
// conversion undefined, so the limits have to apply before the value is turned into an int.
INSTANTIATE_TEST_SUITE_P(
    Table, TrackPosition,
    testing::Values(
        PositionCase{"One", 1.0f, 100}, PositionCase{"LowEnd", 0.1f, 10},
        PositionCase{"HighEnd", 3.0f, 300}, PositionCase{"RoundsUp", 0.455f, 46},
        PositionCase{"RoundsDown", 0.454f, 45},
        // 0.29 is 0.28999999 as a float: the nearest hundredth, never truncated.
        PositionCase{"NearestNotTruncated", 0.29f, 29},
        PositionCase{"BelowLowEnd", 0.05f, kTrackMin}, PositionCase{"Zero", 0.0f, kTrackMin},
        PositionCase{"Negative", -2.0f, kTrackMin}, PositionCase{"AboveHighEnd", 3.5f, kTrackMax},
        PositionCase{"Huge", 1e30f, kTrackMax}, PositionCase{"Infinite", kInfinity, kTrackMax},
        PositionCase{"NotANumber", kNaN, kTrackMin}),
    test_support::CaseName());

// Most hundredths have no exact float, so a position can come back one lower if either direction
// truncates: 29 becomes 0.28999999 and must still read as 29. Both ends are included in the loop.
TEST(TrackValue, EveryPositionReadsBackAsItself) {
    for (int position = kTrackMin; position <= kTrackMax; ++position) {
        EXPECT_EQ(settings_window::trackPosition(settings_window::trackValue(position)), position);
    }
    // Compared exactly, not within a tolerance: the result has to be the very float that the
    // literal gives.
    EXPECT_EQ(settings_window::trackValue(25), 0.25f);
    EXPECT_EQ(settings_window::trackValue(300), 3.0f);
}

// One move of the slider. The value matters as well as the position, because a value beyond the
// track is shown at an end and the slider alone cannot tell the two apart.
struct MoveCase {
    const char* name;
    int position;  // where the trackbar went
    float value;   // what the row held
    // Tells a key's step, which is counted from where the slider stands, from a drag, which names
    // a place outright. The two differ only for a value beyond an end.
    bool byKey;
    // The position to take over, or nullopt when the row must keep the value it has.
    std::optional<int> taken;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class TrackMove : public testing::TestWithParam<MoveCase> {};

TEST_P(TrackMove, TakesThePositionOrTheEndOrNothing) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(settings_window::trackMove(c.position, c.value, c.byKey), c.taken);
}

// Traced for 5.0, which shows at 300: a key moves the slider to 295, but the answer is 300, so the
// size becomes 3.0 and not 2.95. A drag to 150 is taken as 150. A move to 300 itself gives
// nothing, which leaves 5.0 as it was rather than cutting it to 3.0.
INSTANTIATE_TEST_SUITE_P(
    Table, TrackMove,
    testing::Values(MoveCase{"Dragged", 60, 1.0f, false, 60},
                    MoveCase{"KeyWithin", 105, 1.0f, true, 105},
                    // Set to where it already stands for the value: no change, no write.
                    MoveCase{"StandsForTheValue", 100, 1.0f, false, std::nullopt},
                    MoveCase{"StandsAtItsEndForAValueBeyond", 300, 5.0f, false, std::nullopt},
                    MoveCase{"StandsAtItsLowEndForNoNumber", 10, kNaN, true, std::nullopt},
                    // A key on a value beyond an end goes to that end, whichever way it points.
                    MoveCase{"KeyDownFromAboveGoesToTheHighEnd", 295, 5.0f, true, kTrackMax},
                    MoveCase{"KeyUpFromBelowGoesToTheLowEnd", 15, 0.05f, true, kTrackMin},
                    MoveCase{"PageUpFromBelowGoesToTheLowEnd", 35, 0.0f, true, kTrackMin},
                    // A drag from beyond an end is where the player put it.
                    MoveCase{"DraggedFromAbove", 150, 5.0f, false, 150},
                    MoveCase{"DraggedFromBelow", 40, 0.01f, false, 40},
                    // A value just within the ends is no value beyond them.
                    MoveCase{"KeyAtTheHighEnd", 295, 3.0f, true, 295},
                    MoveCase{"KeyAtTheLowEnd", 15, 0.1f, true, 15}),
    test_support::CaseName());

// The text in the box and the value held for it are separate, since the text may not read as a
// number while the value stays at an earlier one.
struct CaptionCase {
    const char* name;
    const char* text;
    float value;
    const char* caption;
};

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

class CaptionText : public testing::TestWithParam<CaptionCase> {};

// The typed text wins only if it is a plain number that reads as the row's value; otherwise the
// caption is written from the value.
TEST_P(CaptionText, IsTheBoxsTextWhenItIsAPlainNumberForTheValue) {
    const CaptionCase& c = GetParam();
    settings_window::ScaleRow row;
    row.text = c.text;
    row.value = c.value;
    EXPECT_EQ(settings_window::captionText(row), c.caption);
}

// "0.50" keeps its zero because the text itself is shown, while an empty box with 1.0 gives "1",
// the value's short form. A leading space is enough to make the text not plain.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionText,
    testing::Values(CaptionCase{"Plain", "0.75", 0.75f, "0.75"},
                    CaptionCase{"TrailingZeroKept", "0.50", 0.5f, "0.50"},
                    CaptionCase{"Exponent", "5e-1", 0.5f, "5e-1"},
                    // What the player meant by a comma, written as the value.
                    CaptionCase{"Comma", "0,7", 0.7f, "0.7"},
                    // Text the box holds while the value is the last one that read.
                    CaptionCase{"HalfTyped", "0.", 0.8f, "0.8"},
                    CaptionCase{"Empty", "", 1.0f, "1"}, CaptionCase{"Word", "big", 1.2f, "1.2"},
                    CaptionCase{"Spaces", " 0.5", 0.5f, "0.5"}),
    test_support::CaseName());

// Fills the four rows in the order Men, Women, Animals, Player and leaves every other field at its
// default. The tests below count on those defaults: each size in force and the whole enabled.
settings_window::View viewOf(std::array<const char*, 4> texts, std::array<float, 4> values) {
    settings_window::View view;
    for (std::size_t i = 0; i < 4; ++i) {
        view.scales[i].text = texts[i];
        view.scales[i].value = values[i];
    }
    return view;
}

TEST(PictureName, SaysEachSizeAsItsCaptionAndWhetherTheGameTakesIt) {
    // The expected sentences are English. The object is named so that it lives to the end of the
    // test; an unnamed one would be gone at the end of this line.
    const companion::LanguageOfThisThread english(companion::Language::en);
    settings_window::View view = viewOf({"0.8", "0,7", "1.0", "2"}, {0.8f, 0.7f, 1.0f, 2.0f});
    // The sizes follow the caption rule: "0,7" is said as 0.7, while "1.0" and "2" stay as typed.
    EXPECT_EQ(settings_window::pictureName(view),
              "Sizes: Men 0.8, Women 0.7, Animals 1.0, Player 2.");
    // Row 1 is Women; the mark belongs to that size alone.
    view.scales[1].inForce = false;
    EXPECT_EQ(settings_window::pictureName(view),
              "Sizes: Men 0.8, Women 0.7 (after Repair), Animals 1.0, Player 2.");
    // The view still carries the change above, so this shows that the mark and the closing
    // sentence appear together.
    view.enabled = false;
    EXPECT_EQ(settings_window::pictureName(view),
              "Sizes: Men 0.8, Women 0.7 (after Repair), Animals 1.0, Player 2. Off: the game "
              "keeps the sizes it has.");
}

TEST(WindowTitle, NamesTheFolderElseTheWholeFilePath) {
    const companion::LanguageOfThisThread english(companion::Language::en);
    EXPECT_EQ(settings_window::windowTitle("C:\\Games\\RDR2"),
              "Dwindler settings - C:\\Games\\RDR2");
    // A relative folder comes back as given, not made absolute, and the file's path plays no part
    // while there is a folder.
    const fs::path folder = fs::path("games") / "RDR2";
    EXPECT_EQ(settings_window::titlePath(folder, "other.ini"), folder);
    // With an error_code, current_path reports a failure there instead of throwing.
    std::error_code error;
    const fs::path here = fs::current_path(error);
    EXPECT_EQ(settings_window::titlePath(std::nullopt, fs::path("sub") / "other.ini"),
              here / "sub" / "other.ini");
    // A path that is already absolute is left unchanged.
    EXPECT_EQ(settings_window::titlePath(std::nullopt, here / "a.ini"), here / "a.ini");
}

// A folder Browse... picked is taken as the drop-down's entry when it is that folder under
// another name (a link to it, a path through ".."), so that the drop-down holds it once; any
// other folder is taken as picked.
TEST(KnownAs, IsTheDropDownsEntryForTheSameFolder) {
    // Real folders and a real link are laid out on disk, because the spelling of a path cannot
    // show that Link and RDR2 are one folder.
    const test_support::TempFolder folder;
    const fs::path game = folder.path() / "RDR2";
    const fs::path other = folder.path() / "Other";
    fs::create_directories(game);
    fs::create_directories(other);
    fs::create_directory_symlink(game, folder.path() / "Link");
    // The match stands second, so an answer that merely took the first entry would fail.
    const std::vector<fs::path> known = {other, game};
    EXPECT_EQ(settings_window::knownAs(folder.path() / "Link", known), game);
    // Other has to exist too: on POSIX systems a path through it and back by ".." resolves only if
    // it is there.
    EXPECT_EQ(settings_window::knownAs(other / ".." / "RDR2", known), game);
    EXPECT_EQ(settings_window::knownAs(other, known), other);
    const fs::path elsewhere = folder.path() / "Elsewhere";
    fs::create_directories(elsewhere);
    EXPECT_EQ(settings_window::knownAs(elsewhere, known), elsewhere);
    // Gone is never created, so there is no folder to compare; the path still comes back as
    // picked.
    EXPECT_EQ(settings_window::knownAs(folder.path() / "Gone", known), folder.path() / "Gone");
}

// Breaks in a row and one at the very end each count: the last text has four, so its 7 characters
// become 11.
TEST(WithCrLf, EachLineBreakBecomesCrLf) {
    EXPECT_EQ(settings_window::withCrLf(""), "");
    EXPECT_EQ(settings_window::withCrLf("one"), "one");
    EXPECT_EQ(settings_window::withCrLf("a\nb\n\nc\n"), "a\r\nb\r\n\r\nc\r\n");
}

// The last two of the four numbers are zero, so version(1, 2) is shown as 1.2.0.0.
companion::FileVersion version(std::uint16_t a, std::uint16_t b) {
    companion::FileVersion v;
    v.version = std::array<std::uint16_t, 4>{a, b, 0, 0};
    return v;
}

// One state of the game folder and of the program's own folder, with the sentence and buttons the
// row must show for it.
struct PluginRowCase {
    const char* name;
    bool folder;        // a game folder to speak of
    bool plugin;        // Dwindler.asi in it ...
    const char* where;  // ... in this sub-folder ("" the game folder itself)
    // With nullopt the report's version stays at its default, which the row has to treat as
    // unknown even though the plug-in is there.
    std::optional<companion::FileVersion> had;  // ... of this version
    bool scriptHost;
    bool beside;  // a Dwindler.asi beside the program, of 1.2
    settings_window::PluginRowLook look;
};

void PrintTo(const PluginRowCase& c, std::ostream* out) { *out << c.name; }

class PluginRow : public testing::TestWithParam<PluginRowCase> {};

// The report is filled by hand, with no disk read. It always says that a game was checked and
// found, so the cases without a folder show that the missing folder decides before anything in the
// report.
TEST_P(PluginRow, SaysWhatTheFolderNeedsAndShowsTheButtonsThatDoIt) {
    const companion::LanguageOfThisThread english(companion::Language::en);
    const PluginRowCase& c = GetParam();
    companion::InstallReport install;
    install.checked = true;
    install.game = true;
    install.plugin = c.plugin;
    install.pluginFolder = c.where;
    if (c.had) install.pluginVersion = *c.had;
    install.scriptHost = c.scriptHost;
    const std::optional<fs::path> folder =
        c.folder ? std::optional<fs::path>("C:\\Games\\RDR2") : std::nullopt;
    // The version beside is left empty when no plug-in is there, so a case cannot pass on a
    // version that belongs to no file.
    EXPECT_EQ(settings_window::pluginRowLook(folder, install, c.beside,
                                             c.beside ? version(1, 2) : companion::FileVersion{}),
              c.look);
}

using Look = settings_window::PluginRowLook;
// Names for the look's flags, given by position after the sentence. All are bool, so a swapped
// pair would still compile; flags left out take their defaults.
constexpr bool kInstallShown = true, kUpdate = true, kRemoveShown = true;

// Against 1.2 beside the program, 1.1 or an unknown version offers Update, while 1.2 and 2.0 offer
// only Remove, so a newer plug-in is never replaced by an older one. The script host is mentioned
// only in the case that lacks it.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginRow,
    testing::Values(
        PluginRowCase{"NoGameFolder",
                      false,
                      false,
                      "",
                      {},
                      true,
                      true,
                      Look{"No game folder was found: choose the one that holds RDR2.exe with "
                           "Browse."}},
        PluginRowCase{"NoGameFolderThoughAPluginWasSeen",
                      false,
                      true,
                      "",
                      {},
                      true,
                      true,
                      Look{"No game folder was found: choose the one that holds RDR2.exe with "
                           "Browse."}},
        PluginRowCase{"NonePutInstallIsOffered",
                      true,
                      false,
                      "",
                      {},
                      true,
                      true,
                      Look{"Dwindler.asi is not in this game folder yet: Install copies it there.",
                           kInstallShown}},
        PluginRowCase{"NoneAndNoScriptHost",
                      true,
                      false,
                      "",
                      {},
                      false,
                      true,
                      Look{"Dwindler.asi is not in this game folder yet: Install copies it there. "
                           "The game also needs the script host ScriptHookRDR2 for it to run.",
                           kInstallShown}},
        PluginRowCase{"NoneAndNoneBeside",
                      true,
                      false,
                      "",
                      {},
                      true,
                      false,
                      Look{"Dwindler.asi is not in this game folder, and there is none beside "
                           "this program to copy: unpack the whole release ZIP and start "
                           "DwindlerSettings.exe from there."}},
        PluginRowCase{"OlderUpdateAndRemove", true, true, "", version(1, 1), true, true,
                      Look{"This game folder has Dwindler.asi 1.1.0.0, and 1.2.0.0 is beside this "
                           "program: Update replaces it.",
                           kInstallShown, kUpdate, kRemoveShown}},
        PluginRowCase{"UnknownVersionUpdate", true, true, "", std::nullopt, true, true,
                      Look{"This game folder has Dwindler.asi of an unknown version, and 1.2.0.0 "
                           "is beside this program: Update replaces it.",
                           kInstallShown, kUpdate, kRemoveShown}},
        PluginRowCase{
            "SameVersionRemoveOnly", true, true, "", version(1, 2), true, true,
            Look{"Dwindler.asi 1.2.0.0 is in this game folder.", false, false, kRemoveShown}},
        PluginRowCase{
            "NewerRemoveOnly", true, true, "", version(2, 0), true, true,
            Look{"Dwindler.asi 2.0.0.0 is in this game folder.", false, false, kRemoveShown}},
        PluginRowCase{"HereNoneBesideRemoveOnly", true, true, "", std::nullopt, true, false,
                      Look{"Dwindler.asi is in this game folder.", false, false, kRemoveShown}},
        // In scripts\: the install check speaks of it; neither button touches it.
        PluginRowCase{"InScriptsNoButton", true, true, "scripts", version(1, 1), true, true,
                      Look{"Dwindler.asi 1.1.0.0 is in this game folder."}}),
    test_support::CaseName());

}  // namespace
