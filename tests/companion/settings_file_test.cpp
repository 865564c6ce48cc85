// Writing the settings file on disk: atomically, without losing an editor's save, and never
// leaving anything behind when it cannot.
#include "companion/settings/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/words/messages.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::kIniName;
using test_support::TempFolder;
using ::testing::ElementsAre;

const std::string kFile =
    "; sizes\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\nPedScaleFemale=0.7\r\n"
    "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
const companion::Setting kMale06 = companion::scaleSetting("PedScaleMale", 0.6f);

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every name in the folder: a temporary file left behind shows up here.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsFile, ReplacesTheFileWithTheWritersBytes) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    ::chmod(kIniName, 0640);
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06});
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(contentOf(kIniName), companion::set(kFile, kMale06).bytes);
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
    struct stat status {};
    ASSERT_EQ(::stat(kIniName, &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the file keeps its permissions";
}

TEST(SettingsFile, AFileThatAlreadyHoldsTheValueIsLeftAlone) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    const companion::WriteResult result =
        companion::writeSettings(kIniName, {companion::scaleSetting("PedScaleMale", 0.8f)});
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(contentOf(kIniName), kFile);
}

TEST(SettingsFile, AMissingFileIsMadeWithEveryKey) {
    TempFolder folder;
    const companion::WriteResult result =
        companion::writeSettings(kIniName, {kMale06, companion::enabledSetting("false")});
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.created);
    EXPECT_THAT(result.repairs, ::testing::IsEmpty());
    EXPECT_EQ(contentOf(kIniName),
              "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
              "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n");
}

// Notepad saves the file between the writer's read and its rename: the save is kept and the edit
// made again on it.
TEST(SettingsFile, AnEditorsSaveMeanwhileIsKept) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    const std::string saved =
        "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.25\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
    int saves = 0;
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06}, [&] {
        if (saves++ == 0) folder.write(kIniName, saved);
    });
    EXPECT_TRUE(result.written);
    EXPECT_EQ(contentOf(kIniName), companion::set(saved, kMale06).bytes);
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
}

TEST(SettingsFile, AFileThatKeepsChangingIsLeftToTheOtherProgram) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    int saves = 0;
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06}, [&] {
        folder.write(kIniName, kFile + "; save " + std::to_string(++saves) + "\r\n");
    });
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problem,
              "Dwindler.ini kept changing while it was being written, so nothing was changed. "
              "Close other programs that edit it and try again.");
    EXPECT_EQ(contentOf(kIniName), kFile + "; save " + std::to_string(saves) + "\r\n");
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
}

// A new file gets the permissions new files get: 0666 less the umask.
TEST(SettingsFile, ANewFileGetsTheUsualPermissions) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
        TempFolder folder;
        const mode_t before = ::umask(mask);
        const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06});
        ::umask(before);
        ASSERT_TRUE(result.written);
        struct stat status {};
        ASSERT_EQ(::stat(kIniName, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask) << "umask " << std::oct << mask;
    }
}

// A link whose file is gone (on a drive not plugged in, say), which the plug-in reads as no file:
// it is written as a link to a file is, the link replaced by the new file with every key, never
// taken for a file another program keeps making.
TEST(SettingsFile, ALinkToNoFileIsReplacedByTheNewFile) {
    TempFolder folder;
    fs::create_symlink("elsewhere/Dwindler.ini", kIniName);
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06});
    EXPECT_TRUE(result.written) << result.problem;
    EXPECT_TRUE(result.created);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(kIniName)));
    EXPECT_EQ(contentOf(kIniName),
              "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
              "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n");
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
}

// A run that crashed with the same process id left its temporary file: it never ends up in the
// settings file, and it does not keep the write from happening.
TEST(SettingsFile, ATemporaryFileLeftByACrashIsNeverUsed) {
    TempFolder folder;
    folder.write(kIniName, kFile);
    const std::string stale =
        std::string(kIniName) + "." + std::to_string(::getpid()) + ".dwindler-tmp";
    folder.write(stale,
                 "[SETTINGS]\r\nPedScaleMale=9\r\n; left by a crash, and long enough "
                 "to show if any of it stays\r\n");
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06});
    EXPECT_TRUE(result.written) << result.problem;
    EXPECT_EQ(contentOf(kIniName), companion::set(kFile, kMale06).bytes);
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
}

// Another program makes the file between our look (no file) and ours landing: its file is read
// and edited, never overwritten.
TEST(SettingsFile, AFileMadeMeanwhileIsEditedNotOverwritten) {
    TempFolder folder;
    const std::string made = "[SETTINGS]\r\nPedScaleFemale=0.25 ; theirs\r\n";
    int calls = 0;
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06}, [&] {
        if (calls++ == 0) folder.write(kIniName, made);
    });
    EXPECT_TRUE(result.written) << result.problem;
    EXPECT_FALSE(result.created);
    EXPECT_EQ(contentOf(kIniName), companion::set(made, kMale06).bytes);
    EXPECT_THAT(contentOf(kIniName), ::testing::HasSubstr("PedScaleFemale=0.25 ; theirs"));
    EXPECT_THAT(namesIn(folder.path()), ElementsAre(kIniName));
}

// A file that needs a repair and keeps changing: nothing was written, so no repair is listed.
TEST(SettingsFile, AFileThatKeepsChangingListsNoRepair) {
    TempFolder folder;
    const std::string marked = "\xEF\xBB\xBF" + kFile.substr(kFile.find("[SETTINGS]"));
    folder.write(kIniName, marked);
    ASSERT_THAT(companion::set(marked, kMale06).repairs, ::testing::Not(::testing::IsEmpty()));
    int saves = 0;
    const companion::WriteResult result = companion::writeSettings(kIniName, {kMale06}, [&] {
        folder.write(kIniName, marked + "; save " + std::to_string(++saves) + "\r\n");
    });
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.changed);
    EXPECT_THAT(result.repairs, ::testing::IsEmpty());
}

// A folder this program may not write in (here made immutable, which even root cannot write
// in) gets the sentence on protected folders, not the system's "Operation not permitted".
TEST(SettingsFile, AFolderThatRefusesWritesGetsTheProtectedFolderSentence) {
    TempFolder folder;
    fs::create_directory("game");
    folder.write("game/Dwindler.ini", kFile);
    if (std::system("chattr +i game 2>/dev/null") != 0) {
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    }
    const companion::WriteResult result = companion::writeSettings("game/Dwindler.ini", {kMale06});
    const int undone = std::system("chattr -i game");
    ASSERT_EQ(undone, 0);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problem, companion::writeProblem(companion::WriteFailure::FolderNotWritable,
                                                      "game/Dwindler.ini", ""));
    EXPECT_EQ(contentOf("game/Dwindler.ini"), kFile);
}

// A small disk of its own (a tmpfs), unmounted before its folder goes.
class SmallDisk {
  public:
    explicit SmallDisk(const char* folder) : folder_(folder) {
        fs::create_directory(folder_);
        mounted_ =
            std::system(("mount -t tmpfs -o size=8k tmpfs " + folder_ + " 2>/dev/null").c_str()) ==
            0;
    }
    ~SmallDisk() {
        if (!mounted_) return;
        const int unmounted = std::system(("umount " + folder_).c_str());
        EXPECT_EQ(unmounted, 0);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::string folder_;
    bool mounted_ = false;
};

// A full disk: the temporary file cannot be written whole, so the file stays as it was, the
// temporary one goes, and the sentence gives the system's reason.
TEST(SettingsFile, AFullDiskChangesNothingAndSaysSo) {
    TempFolder folder;
    const SmallDisk disk("disk");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string full = std::string(5000, ';') + "\r\n" + kFile;  // two of its two pages
    folder.write("disk/Dwindler.ini", full);
    const companion::WriteResult result = companion::writeSettings("disk/Dwindler.ini", {kMale06});
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problem,
              "Dwindler.ini could not be written, so nothing was changed: No space left on "
              "device.");
    EXPECT_EQ(contentOf("disk/Dwindler.ini"), full);
    EXPECT_THAT(namesIn("disk"), ElementsAre(kIniName));
}

struct RefusalCase {
    const char* name;
    void (*prepare)(const TempFolder& folder);
    const char* path;
    std::string problem;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

const RefusalCase kRefusals[] = {
    {"ReadOnlyFile",
     [](const TempFolder& folder) {
         folder.write(kIniName, kFile);
         ::chmod(kIniName, 0444);
     },
     kIniName,
     "Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box (right-click the "
     "file, Properties) and try again."},
    {"Folder", [](const TempFolder&) { fs::create_directory(kIniName); }, kIniName,
     "Dwindler.ini cannot be written, so nothing was changed: it is a folder."},
    {"Fifo", [](const TempFolder&) { ASSERT_EQ(::mkfifo(kIniName, 0644), 0); }, kIniName,
     "Dwindler.ini cannot be written, so nothing was changed: it is not a regular file (a FIFO, "
     "a device or a socket), which the plug-in reads as a missing file."},
    {"MissingFolder", [](const TempFolder&) {}, "missing/Dwindler.ini",
     "Dwindler.ini could not be written, so nothing was changed: No such file or directory."},
    // A name the system itself refuses to open, with its own words: a link that names itself.
    {"LinkThatLoops", [](const TempFolder&) { fs::create_symlink(kIniName, kIniName); }, kIniName,
     "Dwindler.ini cannot be written, so nothing was changed: Too many levels of symbolic "
     "links."},
};

class SettingsFileRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SettingsFileRefusal, ChangesNothingAndSaysWhy) {
    TempFolder folder;
    GetParam().prepare(folder);
    const std::vector<std::string> before = namesIn(folder.path());
    std::error_code error;  // a link that loops has no type
    const bool file = fs::is_regular_file(GetParam().path, error);
    const std::string bytes = file ? contentOf(GetParam().path) : "";
    const companion::WriteResult result = companion::writeSettings(GetParam().path, {kMale06});
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.problem, GetParam().problem);
    EXPECT_EQ(namesIn(folder.path()), before);
    if (file) {
        EXPECT_EQ(contentOf(GetParam().path), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileRefusal, ::testing::ValuesIn(kRefusals),
                         test_support::CaseName{});

// Each reason has a whole sentence of its own; only the system's words are put into one.
TEST(SettingsFileProblem, SaysEachReasonInASentenceOfItsOwn) {
    using companion::WriteFailure;
    const fs::path file = "/games/RDR2/Dwindler.ini";
    EXPECT_EQ(companion::writeProblem(WriteFailure::Unreadable, file, ""),
              "Dwindler.ini could not be written, so nothing was changed: it could not be read.");
    EXPECT_EQ(companion::writeProblem(WriteFailure::NotAFile, file, "Permission denied"),
              "Dwindler.ini cannot be written, so nothing was changed: Permission denied.");
    EXPECT_EQ(companion::writeProblem(WriteFailure::Other, file, "Disk quota exceeded"),
              "Dwindler.ini could not be written, so nothing was changed: Disk quota exceeded.");
    const companion::LanguageOfThisThread japanese(companion::Language::ja);
    EXPECT_EQ(companion::writeProblem(WriteFailure::IsFolder, file, ""),
              "Dwindler.ini はフォルダーのため書き込めず、何も変更していません。");
}

// A game under C:\Program Files: the folder refuses the temporary file.
TEST(SettingsFileProblem, AProtectedFolderNamesTheRightsItNeeds) {
    EXPECT_EQ(companion::writeProblem(companion::WriteFailure::FolderNotWritable,
                                      "/games/RDR2/Dwindler.ini", ""),
              "Dwindler.ini could not be written, so nothing was changed: this program may not "
              "write in /games/RDR2. Windows protects folders such as C:\\Program Files, and "
              "writing there needs the rights it asks for when you choose Run as administrator; "
              "or move the game to a folder of your own.");
}

}  // namespace
