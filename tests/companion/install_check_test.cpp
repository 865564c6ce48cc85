// The checker's look at the game folder: the pieces that make the plug-in run, and where they are.
#include "companion/install/install_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::TempFolder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One row of the table that NamesEachMissingPieceOnce runs: it builds a folder from files and
// bytes, checks it, and compares the report's problems and notes with the two lists of mentions.
// The defaults on the last two members let a row stop after its expected problems, which then also
// means that no note may appear.
struct InstallCase {
    const char* name;
    std::vector<std::string> files;                 // empty files; "scripts/x" is x in scripts
    std::vector<std::string> problemsMention;       // one text per expected problem, in order
    std::vector<std::string> notesMention = {};     // the same for the notes
    std::map<std::string, std::string> bytes = {};  // files with content
};

// GoogleTest finds this overload by the argument's type and prints the case's name on failure, in
// place of a dump of the struct's bytes.
void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

class InstallCheck : public ::testing::TestWithParam<InstallCase> {};

// Compares by position, so the order of the sentences counts as well as their wording. Each
// mention need only be a part of its sentence.
void expectMentions(const std::vector<std::string>& sentences,
                    const std::vector<std::string>& mentions) {
    // The sizes must agree before the loop, which indexes both lists with one counter. A fatal
    // assertion leaves only this function, so the caller still goes on to its next check.
    ASSERT_EQ(sentences.size(), mentions.size()) << ::testing::PrintToString(sentences);
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        EXPECT_THAT(sentences[i], HasSubstr(mentions[i]));
    }
}

TEST_P(InstallCheck, NamesEachMissingPieceOnce) {
    TempFolder folder;
    auto write = [&](const std::string& name, const std::string& bytes) {
        // A name such as "scripts/Dwindler.asi" needs its subfolder first. For a plain name the
        // parent is the temporary folder itself, and creating a folder that exists is no error.
        std::filesystem::create_directories((folder.path() / name).parent_path());
        folder.write(name, bytes);
    };
    for (const std::string& file : GetParam().files) write(file, "");
    for (const auto& [file, bytes] : GetParam().bytes) write(file, bytes);
    const companion::InstallReport report = companion::checkInstall(folder.path());
    EXPECT_TRUE(report.checked);
    expectMentions(companion::textsOf(report.problems), GetParam().problemsMention);
    expectMentions(companion::textsOf(report.notes), GetParam().notesMention);
}

// Defined above kInstallCases because objects in one source file are initialized in order, and the
// table copies this list while it is being built.
const std::vector<std::string> kComplete = {"RDR2.exe", "ScriptHookRDR2.dll", "dinput8.dll",
                                            "Dwindler.asi", "Dwindler.ini"};

// The comparison is exact, case included: a name not spelled as in kComplete removes nothing, and
// the case would then test a complete folder.
std::vector<std::string> without(const std::string& name) {
    std::vector<std::string> files;
    for (const std::string& file : kComplete) {
        if (file != name) files.push_back(file);
    }
    return files;
}

// Takes the list by value, so the addition goes to a copy and calls can be nested, as in
// with(without(a), b).
std::vector<std::string> with(std::vector<std::string> files, const std::string& name) {
    files.push_back(name);
    return files;
}

// Rows without Dwindler.ini, such as NamesInOtherCase, expect no problem: its absence alone is not
// one. The UTF-16 row gives its length, 12, because a plain literal would end at the first zero
// byte and leave just "MZ"; its ".asi" starts at the odd offset 3. The two dxgi.dll rows pin the
// read limit: after kLoaderBytesRead - 4 filler bytes the four of ".asi" just fit and count, while
// after kLoaderBytesRead they lie wholly outside and do not.
const InstallCase kInstallCases[] = {
    {"Complete", kComplete, {}},
    {"NamesInOtherCase", {"rdr2.EXE", "scripthookrdr2.DLL", "DINPUT8.dll", "dwindler.ASI"}, {}},
    {"EmptyFolder",
     {},
     {"RDR2.exe is not here", "ScriptHookRDR2.dll is not here", "dinput8.dll",
      "Dwindler.asi is not here: copy it"}},
    {"NoGame", without("RDR2.exe"), {"run dwindler-check in the game folder"}},
    {"NoScriptHost", without("ScriptHookRDR2.dll"), {"install the script host"}},
    {"NoAsiLoader", without("dinput8.dll"), {"any other .asi loader will do"}},
    {"NoPlugin", without("Dwindler.asi"), {"copy it from the release ZIP"}},
    {"PluginLeftAsDll",
     with(without("Dwindler.asi"), "Dwindler.dll"),
     {"rename it to Dwindler.asi"}},
    {"PluginSavedAsText",
     with(without("Dwindler.asi"), "Dwindler.asi.txt"),
     {"the download was saved as text"}},
    {"SettingsSavedByNotepad",
     with(without("Dwindler.ini"), "Dwindler.ini.txt"),
     {"Dwindler.ini is not here, but Dwindler.ini.txt is: Notepad saved it as a text file"}},
    {"SettingsSavedAsText",
     with(without("Dwindler.ini"), "dwindler.TXT"),
     {"Dwindler.ini is not here, but Dwindler.txt is"}},
    {"SettingsOnlyInScripts",
     with(without("Dwindler.ini"), "Scripts/Dwindler.ini"),
     {"Dwindler.ini is in scripts\\, but the plug-in reads it from the game folder"}},
    {"SettingsInGameFolderAndPlugins",
     with(kComplete, "plugins/DWINDLER.INI"),
     {"another Dwindler.ini in plugins\\: it is not read"}},
    {"GeneralPurposeLoader",
     without("dinput8.dll"),
     {},
     {".asi loader: version.dll, a general-purpose loader"},
     {{"version.dll", "MZ...load *.asi files..."}}},
    {"LoaderNamingAsiInUtf16",
     without("dinput8.dll"),
     {},
     {".asi loader: winmm.dll"},
     {{"WinMM.dll", std::string("MZ\0.\0a\0s\0i\0\0", 12)}}},
    {"SystemLibraryThatLoadsNothing",
     without("dinput8.dll"),
     {"dinput8.dll, the .asi loader"},
     {"dsound.dll is here, but it is not an .asi loader"},
     {{"dsound.dll", "MZ: a real DirectSound library"}}},
    {"LoaderTextBeyondTheBytesRead",
     without("dinput8.dll"),
     {"dinput8.dll, the .asi loader"},
     {"dxgi.dll is here, but it is not an .asi loader"},
     {{"dxgi.dll", std::string(companion::kLoaderBytesRead, 'x') + ".asi"}}},
    {"LoaderTextEndingAtTheLimit",
     without("dinput8.dll"),
     {},
     {".asi loader: dxgi.dll"},
     {{"dxgi.dll", std::string(companion::kLoaderBytesRead - 4, 'x') + ".asi"}}},
    {"SettingsBesideANotepadCopy",
     with(kComplete, "Dwindler.ini.txt"),
     {},
     {"Dwindler.ini.txt is here beside Dwindler.ini: the plug-in reads only Dwindler.ini."}},
    {"FolderNamedLikeTheScriptHost",
     with(without("ScriptHookRDR2.dll"), "ScriptHookRDR2.dll/inside"),
     {"ScriptHookRDR2.dll is not here"}},
    {"PluginInScriptsWithGeneralPurposeLoader",
     with(without("Dwindler.asi"), "scripts/Dwindler.asi"),
     {},
     {".asi loader: version.dll",
      "Dwindler.asi is in scripts\\, not in the game folder: only a general-purpose .asi "
      "loader looks there, and version.dll is one."},
     {{"version.dll", ".asi"}}},
    {"PluginInPluginsWithTheHostsLoaderOnly",
     with(without("Dwindler.asi"), "Plugins/dwindler.asi"),
     {"Dwindler.asi is in plugins\\, not in the game folder: only a general-purpose .asi loader "
      "looks there, and ScriptHookRDR2's dinput8.dll is not one: move Dwindler.asi to the game "
      "folder."}},
};

INSTANTIATE_TEST_SUITE_P(Folders, InstallCheck, ::testing::ValuesIn(kInstallCases),
                         test_support::CaseName{});

// The empty dinput8.dll counts by its name, while version.dll counts for the ".asi" in its
// content. ElementsAre fixes their order too.
TEST(InstallCheckFacts, ReportsWhereThePluginAndWhichLoadersAre) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "scripts");
    folder.write("scripts/Dwindler.asi", "");
    folder.write("dinput8.dll", "");
    folder.write("version.dll", ".asi");
    const companion::InstallReport report = companion::checkInstall(folder.path());
    // True means found, in a subfolder as well; pluginFolder tells where.
    EXPECT_TRUE(report.plugin);
    EXPECT_EQ(report.pluginFolder, "scripts");
    EXPECT_TRUE(report.asiLoader);
    EXPECT_THAT(report.loaders, ElementsAre("dinput8.dll", "version.dll"));
}

// A folder of the right name is no file, and a file named like the subfolders is no folder.
TEST(InstallCheckFacts, TellsFilesFromFolders) {
    TempFolder folder;
    std::filesystem::create_directory(folder.path() / "Dwindler.asi");
    std::filesystem::create_directory(folder.path() / "RDR2.exe");
    // With a plain file in the place of the subfolder, looking for the plug-in there must still
    // end in an ordinary report.
    folder.write("scripts", "");
    const companion::InstallReport report = companion::checkInstall(folder.path());
    EXPECT_FALSE(report.plugin);
    EXPECT_FALSE(report.game);
}

// Each flag stands for its own piece: a loader is reported although the script host and the
// plug-in are absent.
TEST(InstallCheckFacts, ReportsWhichPiecesAreThere) {
    TempFolder folder;
    folder.write("RDR2.exe", "");
    folder.write("dinput8.dll", "");
    const companion::InstallReport report = companion::checkInstall(folder.path());
    EXPECT_TRUE(report.game);
    EXPECT_FALSE(report.scriptHost);
    EXPECT_TRUE(report.asiLoader);
    EXPECT_FALSE(report.plugin);
}

// The settings window looks at folders on its worker and on its own thread at once: each look
// gives the same loaders while the other changes the record of loaders read (under the tsan
// preset, ThreadSanitizer checks that they share it safely).
TEST(InstallCheckFacts, TwoThreadsLookAtOnce) {
    // Each thread has a folder of its own, so neither sees the other's files change; what they
    // share is inside the checker.
    TempFolder first, second;
    for (TempFolder* folder : {&first, &second}) {
        folder->write("version.dll", "loads .asi files");
        folder->write("winmm.dll", "no loader");
    }
    // Counts the correct looks through a pointer, because a std::thread discards what its function
    // returns.
    const auto look = [](const TempFolder& folder, int* right) {
        // Sizes run 0 to 6 and start again, so each differs from the one before, the first from
        // the 9 bytes of "no loader" too. The filler never holds ".asi", so version.dll stays the
        // one loader expected.
        for (int i = 0; i < 50; ++i) {
            // A new size each time, so that the file is read again and its record replaced.
            folder.write("winmm.dll", std::string(static_cast<std::size_t>(i % 7), 'x'));
            const companion::InstallReport report = companion::checkInstall(folder.path());
            *right += report.loaders == std::vector<std::string>{"version.dll"};
        }
    };
    int rightFirst = 0, rightSecond = 0;
    // std::cref passes the folder itself; std::thread would otherwise copy its argument.
    std::thread other(look, std::cref(first), &rightFirst);
    look(second, &rightSecond);
    // Joining comes before rightFirst is read: it makes the other thread's writes visible here,
    // and destroying a thread still joinable would end the program.
    other.join();
    // 50 is the number of rounds, so a single wrong look on either thread fails the test.
    EXPECT_EQ(rightFirst, 50);
    EXPECT_EQ(rightSecond, 50);
}

}  // namespace
