// The save with administrator rights, apart from the window: the command line the window writes
// for its elevated copy and how that copy reads it back, the files it refuses, what it writes,
// the sentence of each exit status, and the window's model once the copy saved.
#include "tools/settings/elevated_save_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/command_line.h"
#include "companion/settings/settings_file.h"
#include "companion/settings/settings_writer.h"
#include "companion/words/messages.h"
#include "settings.h"
#include "tests/support/temp_folder.h"
#include "tools/settings/disk_file.h"
#include "tools/settings/session.h"

namespace {

namespace fs = std::filesystem;
using companion::Setting;
using settings_window::parseElevatedSave;
using settings_window::SaveRequest;
using test_support::TempFolder;

// CRLF line ends, comment lines at both ends and a comment after a value give the tests something
// to lose: a save that rewrote more than the values would differ from this text.
const std::string kFile =
    "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\n"
    "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the end\r\n";

// The text a save carries is set by hand here, so the strings expected below read 1.0 whatever
// scaleSetting makes of 1.0f.
Setting normalPlayer() {
    Setting normal = companion::scaleSetting("PlayerScale", 1.0f);
    normal.written = "1.0";
    return normal;
}

// A game folder whose name has a space and letters beyond ASCII, as players' folders do.
fs::path makeGameFolder(const TempFolder& folder) {
    // It counts as a game folder because RDR2.exe lies in it; two bytes of content are enough for
    // these tests. The path points into the caller's TempFolder, which has to outlive its use.
    const fs::path game = folder.path() / "Red Dead Redemption 2 Игра";
    fs::create_directory(game);
    folder.write("Red Dead Redemption 2 Игра/RDR2.exe", "MZ");
    return game;
}

TEST(ElevatedSaveArguments, QuoteTheFileAndEachValueAndReadBackAsWritten) {
    const fs::path file = "/games/Red Dead Redemption 2 Игра/Dwindler.ini";
    const std::vector<Setting> settings = {companion::scaleSetting("PedScaleMale", 0.6f),
                                           companion::enabledSetting("false"), normalPlayer()};
    const std::string arguments = settings_window::elevatedSaveArguments(file, settings);
    EXPECT_EQ(arguments, R"(--save-settings "/games/Red Dead Redemption 2 Игра/Dwindler.ini" )"
                         R"("PedScaleMale=0.6" "Enabled=false" "PlayerScale=1.0")");
    // The round trip. Without its quotes the path would break at each space into several
    // arguments, and parseElevatedSave would no longer get the file as one.
    const std::vector<std::string> read = companion::splitArguments(arguments);
    const std::optional<SaveRequest> request = parseElevatedSave(read);
    ASSERT_TRUE(request) << arguments;
    EXPECT_EQ(request->file, file);
    EXPECT_EQ(settings_window::settingsText(request->settings),
              "PedScaleMale=0.6, Enabled=false, PlayerScale=1.0");
}

// Anything but exactly what the window writes is refused with the usage status, never taken
// for a file to open.
TEST(ParseElevatedSave, RefusesEveryOtherCommandLine) {
    // An absolute path, so each case that uses it is refused for its own mistake and not for the
    // file's name.
    const std::string file = "/games/RDR2/Dwindler.ini";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"the mode alone", {"--save-settings"}},
        {"no value", {"--save-settings", file}},
        {"a file named relative to the current folder",
         {"--save-settings", "Dwindler.ini", "PedScaleMale=0.6"}},
        {"no file, a value in its place", {"--save-settings", "PedScaleMale=0.6", "Enabled=TRUE"}},
        {"a value the plug-in misreads", {"--save-settings", file, "PedScaleMale=0,6"}},
        {"Enabled other than TRUE, true, FALSE or false", {"--save-settings", file, "Enabled=1"}},
        {"a key of no setting", {"--save-settings", file, "PedScale=0.6"}},
        {"no equals sign", {"--save-settings", file, "PedScaleMale"}},
        {"a key twice", {"--save-settings", file, "PedScaleMale=0.6", "pedscalemale=0.7"}},
        {"more values than keys",
         {"--save-settings", file, "Enabled=TRUE", "PedScaleMale=1", "PedScaleFemale=1",
          "PedScaleAnimals=1", "PlayerScale=1", "PlayerScale=1"}},
    };
    for (const auto& c : cases) {
        // The first argument alone decides the mode, so a faulty command line is still recognised
        // as a save request and then refused by parseElevatedSave. Keys are compared without
        // regard to case: PedScaleMale=0.6 with pedscalemale=0.7 is one key twice.
        EXPECT_TRUE(settings_window::asksElevatedSave(c.arguments)) << c.name;
        EXPECT_FALSE(parseElevatedSave(c.arguments)) << c.name;
    }
    EXPECT_FALSE(settings_window::asksElevatedSave({}));
    EXPECT_FALSE(settings_window::asksElevatedSave({"--install", "/games/RDR2"}));
    // The switch counts only in first place.
    EXPECT_FALSE(settings_window::asksElevatedSave({file, "--save-settings"}));
}

TEST(ParseElevatedSave, TakesEveryKeyOnceWithItsTextKept) {
    // Keys come back in the plug-in's spelling, playerscale as PlayerScale, while the values keep
    // their text: 1.0 does not become 1, and the negative -2 is accepted.
    const std::optional<SaveRequest> request = parseElevatedSave(
        {"--save-settings", "/games/RDR2/Dwindler.ini", "Enabled=TRUE", "PedScaleMale=0.25",
         "PedScaleFemale=1.0", "PedScaleAnimals=3", "playerscale=-2"});
    ASSERT_TRUE(request);
    EXPECT_EQ(settings_window::settingsText(request->settings),
              "Enabled=TRUE, PedScaleMale=0.25, PedScaleFemale=1.0, PedScaleAnimals=3, "
              "PlayerScale=-2");
}

// Only a game folder's own Dwindler.ini: a command line cannot steer the elevated copy to write
// anywhere else.
TEST(SavableAsAdministrator, IsAGameFoldersDwindlerIniAlone) {
    const TempFolder folder;
    const fs::path game = makeGameFolder(folder);
    // Both folders exist, so the refusals below rest on where the path leads or how it is written,
    // not on a missing folder.
    fs::create_directory(game / "scripts");
    fs::create_directory(folder.path() / "elsewhere");
    const struct {
        fs::path file;
        bool savable;
    } cases[] = {
        {game / "Dwindler.ini", true},
        {game / "DWINDLER.INI", true},
        {game / "other.ini", false},
        {game / "Dwindler.ini.txt", false},
        {game / "scripts" / "Dwindler.ini", false},
        {folder.path() / "elsewhere" / "Dwindler.ini", false},
        {game / ".." / "elsewhere" / "Dwindler.ini", false},
        {game / "scripts" / ".." / "Dwindler.ini", false},
        {"Dwindler.ini", false},
        {game / "", false},
    };
    // No Dwindler.ini is created in the game folder, yet the first two rows are accepted: the file
    // may be missing, and its name may be in capitals. A path with .. is refused even where it
    // leads back to the game folder, as scripts/../Dwindler.ini does.
    for (const auto& c : cases) {
        EXPECT_EQ(settings_window::savableAsAdministrator(c.file), c.savable) << c.file;
    }
}

TEST(SaveAsAsked, WritesTheValuesAndKeepsEverythingElse) {
    const TempFolder folder;
    const fs::path game = makeGameFolder(folder);
    folder.write("Red Dead Redemption 2 Игра/Dwindler.ini", kFile);
    const fs::path file = game / "Dwindler.ini";
    const int status = settings_window::saveAsAsked(
        {file,
         {companion::scaleSetting("PedScaleMale", 0.6f), companion::enabledSetting("false")}});
    EXPECT_EQ(status, settings_window::kSaved);
    // The request names PedScaleMale first, but each value is replaced on its own line, so the
    // file's order stays. Only 0.8 to 0.6 and TRUE to false differ from kFile.
    EXPECT_EQ(
        companion::readFileBytes(file),
        "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.6 ; "
        "men\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the end\r\n");
}

TEST(SaveAsAsked, RefusesAnotherFileWithoutTouchingIt) {
    const TempFolder folder;
    folder.write("Dwindler.ini", kFile);  // no RDR2.exe beside it
    const fs::path file = folder.path() / "Dwindler.ini";
    EXPECT_EQ(settings_window::saveAsAsked({file, {companion::scaleSetting("PedScaleMale", 0.6f)}}),
              settings_window::kNotGameFile);
    EXPECT_EQ(companion::readFileBytes(file), kFile);
    // Nor is a missing one made there.
    const fs::path missing = folder.path() / "new" / "Dwindler.ini";
    // The folder is made so that only the missing RDR2.exe stands in the way. Without the folder
    // the file could not have been created anyway, and the check would prove nothing.
    fs::create_directory(folder.path() / "new");
    EXPECT_EQ(
        settings_window::saveAsAsked({missing, {companion::scaleSetting("PedScaleMale", 0.6f)}}),
        settings_window::kNotGameFile);
    EXPECT_FALSE(fs::exists(missing));
}

TEST(SaveAsAsked, ARefusalGivesTheStatusOfItsReason) {
    const TempFolder folder;
    const fs::path game = makeGameFolder(folder);
    folder.write("Red Dead Redemption 2 Игра/Dwindler.ini", kFile);
    const fs::path file = game / "Dwindler.ini";
    const std::vector<Setting> male = {companion::scaleSetting("PedScaleMale", 0.6f)};
    ::chmod(file.c_str(), 0444);
    // The game folder itself qualifies, so this status comes from the write and not from the check
    // of the path.
    EXPECT_EQ(settings_window::saveAsAsked({file, male}), settings_window::kSaveReadOnly);
    ::chmod(file.c_str(), 0644);
    const std::string quoted = "\"" + game.string() + "\"";
    // An immutable folder accepts no new, renamed or deleted entries even from root, whom plain
    // permission bits would not hold back. Setting the flag needs privileges and a file system
    // that supports it; where chattr fails, the test is skipped.
    if (std::system(("chattr +i " + quoted + " 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    const int status = settings_window::saveAsAsked({file, male});
    // The flag comes off before the result is checked, so that a failed check does not leave
    // behind a folder that cannot be deleted.
    ASSERT_EQ(std::system(("chattr -i " + quoted).c_str()), 0);
    EXPECT_EQ(status, settings_window::kStillProtected);
    EXPECT_EQ(companion::readFileBytes(file), kFile);
}

TEST(SaveStatus, NamesEachKindOfRefusal) {
    using companion::WriteFailure;
    const struct {
        std::optional<WriteFailure> failure;
        bool written;
        int status;
    } cases[] = {
        {std::nullopt, true, settings_window::kSaved},
        {WriteFailure::FolderNotWritable, false, settings_window::kStillProtected},
        {WriteFailure::ReadOnlyFile, false, settings_window::kSaveReadOnly},
        {WriteFailure::KeptChanging, false, settings_window::kSaveKeptChanging},
        {WriteFailure::Raced, false, settings_window::kSaveKeptChanging},
        {WriteFailure::NotAFile, false, settings_window::kSaveFailed},
        {WriteFailure::Other, false, settings_window::kSaveFailed},
        {std::nullopt, false, settings_window::kSaveFailed},
    };
    // The status depends on both fields: no failure with written set is kSaved, no failure without
    // it is kSaveFailed. KeptChanging and Raced share a status, as do NotAFile and Other.
    for (const auto& c : cases) {
        companion::WriteResult result;
        result.written = c.written;
        result.failure = c.failure;
        EXPECT_EQ(settings_window::saveStatus(result), c.status) << c.status;
    }
}

// Each exit status is one sentence, in the window's language; one this program never gives (a
// crash, a usage error) is the general failure.
TEST(ElevatedSaveSentence, SaysWhatBecameOfTheSave) {
    const fs::path file = "/games/RDR2/Dwindler.ini";
    const std::vector<Setting> settings = {companion::scaleSetting("PedScaleMale", 0.6f),
                                           normalPlayer()};
    const std::string failed = "Nothing was changed: the change with administrator rights failed.";
    const struct {
        int status;
        std::string sentence;
    } cases[] = {
        {0, "Saved with administrator rights: PedScaleMale=0.6, PlayerScale=1.0."},
        {4,
         "Only a game folder's Dwindler.ini is saved with administrator rights, and "
         "/games/RDR2/Dwindler.ini is not one."},
        {5,
         "Dwindler.ini could not be written, so nothing was changed: this program may not "
         "write in /games/RDR2. Windows protects folders such as C:\\Program Files, and "
         "writing there needs the rights it asks for when you choose Run as administrator; or "
         "move the game to a folder of your own."},
        {6,
         "Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box "
         "(right-click the file, Properties) and try again."},
        {7, companion::writeProblem(companion::WriteFailure::KeptChanging, file, "")},
        {1, failed},
        {2, failed},
        {3, failed},
        {64, failed},
        {-1073741819, failed},
    };
    // The table gives the statuses as plain numbers, not as the named constants, because they pass
    // between two processes: a change in what a number means shows here.
    for (const auto& c : cases) {
        EXPECT_EQ(settings_window::elevatedSaveSentence(c.status, file, settings), c.sentence)
            << c.status;
    }
    // This is the row of status 7. Its expected sentence comes from writeProblem and not from a
    // literal, so the check shows that it differs from the general failure.
    EXPECT_NE(cases[4].sentence, failed) << "kept changing is said as such";
    // From here on messages are in German, so this comes after the English cases. Only the
    // sentence is translated; keys and values stay as they are.
    const companion::LanguageOfThisThread german(companion::Language::de);
    EXPECT_EQ(settings_window::elevatedSaveSentence(0, file, settings),
              "Mit Administratorrechten gespeichert: PedScaleMale=0.6, PlayerScale=1.0.");
}

// The window's model after its copy saved: what was sent no longer waits, a value the player
// moved on to meanwhile does, and the controls show it over the file's.
TEST(SessionSavedElsewhere, KeepsOnlyWhatChangedSince) {
    const TempFolder folder;
    folder.write("Dwindler.ini", kFile);
    settings_window::DiskFile file("Dwindler.ini", false);
    settings_window::Session session(file);
    session.open();
    // Times are passed in, so the second between move and tick needs no real waiting.
    const auto start = settings_window::Clock::now();
    ::chmod("Dwindler.ini", 0444);  // refused: the values wait, as in a protected folder
    session.moveScale(0, 0.6f, start);
    session.moveScale(1, 0.4f, start);
    session.tick(start + std::chrono::seconds(1));
    ASSERT_EQ(settings_window::settingsText(session.waiting()),
              "PedScaleMale=0.6, PedScaleFemale=0.4");
    // Taken before the next move, because waiting() will then give 0.3 for PedScaleFemale while
    // the copy was sent 0.4.
    const std::vector<Setting> sent = session.waiting();
    session.moveScale(1, 0.3f, start + std::chrono::seconds(2));  // while the copy works
    // The copy's write.
    ::chmod("Dwindler.ini", 0644);
    ASSERT_TRUE(companion::writeSettings("Dwindler.ini", sent).written);
    // A sent value settles a waiting one only where the two still agree: PedScaleMale is 0.6 in
    // both and is dropped, PedScaleFemale was sent as 0.4 but is now 0.3 and stays.
    session.savedElsewhere(sent);
    EXPECT_EQ(settings_window::settingsText(session.waiting()), "PedScaleFemale=0.3");
    EXPECT_EQ(session.view().scales[0].text, "0.6");
    EXPECT_EQ(session.view().scales[1].text, "0.3");
    EXPECT_FALSE(session.changedElsewhere()) << "the window's own save is no edit elsewhere";
}

}  // namespace
