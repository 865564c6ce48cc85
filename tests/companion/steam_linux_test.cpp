// Steam for Linux in a laid-out home: native and Flatpak Steam, libraries, the game's prefix in
// whichever library holds it, the Proton build and the launch options of the most recent account;
// and the running game as /proc shows it under Proton.
#include "companion/install/steam_linux.h"

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "companion/install/game_find.h"
#include "companion/running/linux_processes.h"
#include "companion/words/report_output.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// {home} in a file's text or a link's target stands for the laid-out home.
std::string withHome(std::string text, const fs::path& home) {
    // The search starts again at the beginning after each replacement and ends when no mark is
    // left, so the path of the home must not itself contain "{home}". A text without the mark
    // comes back unchanged.
    for (std::size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}")) {
        // The 6 is the length of "{home}".
        text.replace(at, 6, home.string());
    }
    return text;
}

// The installdir here must be the folder name in kGame, and the appid the number in the manifest's
// file name and in kPrefix. They have to change together, or the laid-out game is no longer where
// its manifest says.
constexpr char kManifest[] = R"("AppState"
{
	"appid"		"1174180"
	"installdir"		"Red Dead Redemption 2"
})";

// The build's name counts only inside this chain of scopes, under the game's own id. The same text
// serves as config.vdf in the laid-out homes and as the Config row of the text tests, so its
// "proton_9" is expected in both.
constexpr char kConfig[] = R"("InstallConfigStore"
{
	"Software"
	{
		"Valve"
		{
			"Steam"
			{
				"CompatToolMapping"
				{
					"1174180"
					{
						"name"		"proton_9"
						"config"		""
						"priority"		"250"
					}
				}
			}
		}
	}
})";

// Two accounts; the second (account id 39734282) logged in last.
constexpr char kLoginUsers[] = R"("users"
{
	"76561197960265729"
	{
		"AccountName"		"old"
		"MostRecent"		"0"
	}
	"76561198000000010"
	{
		"AccountName"		"deck"
		"MostRecent"		"1"
	}
})";

// Puts the options between quotes exactly as given, without escaping them. A caller that wants a
// quote inside must pass it with a backslash, as Steam writes it, which in C++ source is \\\". The
// scopes are spelt "valve" and "Apps" here, while kConfig has "Valve".
std::string localConfig(const std::string& launchOptions) {
    return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"valve\"\n\t\t{"
           "\n\t\t\t\"Steam\"\n"
           "\t\t\t{\n\t\t\t\t\"Apps\"\n\t\t\t\t{\n\t\t\t\t\t\"1174180\"\n\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\"LaunchOptions\"\t\t\"" +
           launchOptions + "\"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

// The paths may hold "{home}", as the text goes through withHome when it is written to disk.
std::string libraries(const std::vector<std::string>& paths) {
    std::string out = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Numbers the libraries from 0 and gives each a block of its own, so two paths become the
        // blocks "0" and "1", each with one "path" line.
        out += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + paths[i] + "\"\n\t}\n";
    }
    return out + "}\n";
}

// A home folder described as data, with what the finder must report for it. The test builds it on
// a real disk because the finder follows links and looks for files there.
struct Layout {
    const char* name;
    // A path that ends in '/' makes an empty folder and its text is not used; any other path makes
    // a file, even when the text is empty.
    std::vector<std::pair<std::string, std::string>> files;  // path under the home, text
    // Made after the files. The target may hold "{home}", so that a link can lead to a place
    // inside the laid-out home.
    std::vector<std::pair<std::string, std::string>> links;  // path under the home, target
    // What is found, each path under the home.
    struct Found {
        // An empty prefix means that none must be reported, as before the game's first start. The
        // other two are expected in each install found.
        std::string steam, folder, prefix;
        // No value differs from an empty text: nullopt says that no build was chosen, or that no
        // launch options were found for the account.
        std::optional<std::string> proton, launchOptions;
    };
    // Compared by position, so the order counts: with both kinds of Steam the native one comes
    // first. An empty list means that nothing must be found.
    std::vector<Found> found;
};

void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

class SteamLinuxHome : public ::testing::TestWithParam<Layout> {};

TEST_P(SteamLinuxHome, FindsTheGameItsPrefixAndProton) {
    // Each row gets a home of its own, so a library or link of one row cannot be found by another.
    const test_support::TempFolder home;
    for (const auto& [path, text] : GetParam().files) {
        const fs::path file = home.path() / path;
        // For a path with '/' at its end, parent_path() is the path without that slash, so this
        // line makes the folder itself: "Documents/" gives Documents. For a file it makes the
        // folders the file needs, since ofstream does not create them.
        fs::create_directories(file.parent_path());
        if (path.back() == '/') continue;  // a folder alone
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the finder runs. An empty text still makes the file, which is enough for
        // RDR2.exe.
        std::ofstream(file, std::ios::binary) << withHome(text, home.path());
    }
    for (const auto& [path, target] : GetParam().links) {
        // The folder that holds the link has to exist first, such as .steam for .steam/steam.
        fs::create_directories((home.path() / path).parent_path());
        fs::create_directory_symlink(withHome(target, home.path()), home.path() / path);
    }
    companion::SteamLinuxPlaces places;
    places.home = home.path();
    // The finder uses this to turn path text from Steam's files into a path it can open. Here the
    // libraries are already written as paths of this system, so the text passes through as it is.
    places.unixPath = [](const std::string& text) { return fs::path(text); };
    const std::vector<companion::SteamLinuxInstall> found =
        companion::findSteamLinuxInstalls(places);
    // Must stop the test on a mismatch, because the loop uses the same index for both lists. It
    // also guards against duplicates: in NativeWithTheUsualLink .steam/steam and
    // .local/share/Steam are one folder, and one install is expected, not two.
    ASSERT_EQ(found.size(), GetParam().found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Layout::Found& want = GetParam().found[i];
        // Compares which folder is meant and not how it is spelt, since the finder may have come
        // by way of a link and the expected paths end in a slash.
        EXPECT_TRUE(companion::sameFile(found[i].steam, home.path() / want.steam))
            << found[i].steam;
        EXPECT_TRUE(companion::sameFile(found[i].folder, home.path() / want.folder))
            << found[i].folder;
        // Needs its own branch: joining an empty text to the home gives the home itself, so the
        // comparison below would ask for the wrong folder instead of for none.
        if (want.prefix.empty()) {
            EXPECT_TRUE(found[i].prefix.empty()) << found[i].prefix;
        } else {
            EXPECT_TRUE(companion::sameFile(found[i].prefix, home.path() / want.prefix))
                << found[i].prefix;
        }
        // Compared as optionals, so a build reported where none was chosen fails as surely as a
        // wrong name.
        EXPECT_EQ(found[i].proton, want.proton);
        // The row's text is what Steam would run, with the quotes unescaped. In
        // NativeWithTheUsualLink it also shows whose options were taken, as the other account's
        // file holds "-old".
        EXPECT_EQ(found[i].launchOptions, want.launchOptions);
    }
}

// Relative to a library and not to the home, so that the same text can follow any library's path.
// The slash at the end lets a file name be added directly, and makes the entry a folder when it
// stands alone.
const std::string kGame = "steamapps/common/Red Dead Redemption 2/";
// A folder alone in the rows: the prefix only has to exist to be found. It may be in another
// library than the game, so the rows join it to a library separately from kGame.
const std::string kPrefix = "steamapps/compatdata/1174180/pfx/";
const std::string kNative = ".local/share/Steam/";
// One of two places under the Flatpak's folder where a row puts Steam; the other follows. Each has
// a row of its own, so dropping either from the search fails a test.
const std::string kFlatpak = ".var/app/com.valvesoftware.Steam/.local/share/Steam/";
const std::string kFlatpakData = ".var/app/com.valvesoftware.Steam/data/Steam/";

// The rows without kConfig expect no build. TwoLibrariesThePrefixInTheOther has no login file, so
// there is no account whose launch options could be read. FlatpakDataWithSdCardLibrary has both
// the game and its prefix on the card while the account's files stay with Steam, so the options
// must come from Steam's folder and not from the library's.
INSTANTIATE_TEST_SUITE_P(
    Homes, SteamLinuxHome,
    ::testing::Values(
        Layout{"NativeWithTheUsualLink",
               {{kNative + "steamapps/appmanifest_1174180.acf", kManifest},
                {kNative + kGame + "RDR2.exe", ""},
                {kNative + kPrefix, ""},
                {kNative + "config/config.vdf", kConfig},
                {kNative + "config/loginusers.vdf", kLoginUsers},
                {kNative + "userdata/39734282/config/localconfig.vdf",
                 localConfig("WINEDLLOVERRIDES=\\\"dinput8=n,b\\\" %command%")},
                {kNative + "userdata/1/config/localconfig.vdf", localConfig("-old")}},
               {{".steam/steam", "{home}/.local/share/Steam"}},
               {{kNative, kNative + kGame, kNative + kPrefix, "proton_9",
                 "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"}}},
        Layout{"TwoLibrariesThePrefixInTheOther",
               {{kNative + "steamapps/libraryfolders.vdf",
                 libraries({"{home}/.local/share/Steam", "{home}/Games/SteamLibrary"})},
                {"Games/SteamLibrary/steamapps/appmanifest_1174180.acf", kManifest},
                {"Games/SteamLibrary/" + kGame + "RDR2.exe", ""},
                {kNative + kPrefix, ""},
                {kNative + "config/config.vdf", kConfig}},
               {},
               {{kNative, "Games/SteamLibrary/" + kGame, kNative + kPrefix, "proton_9",
                 std::nullopt}}},
        Layout{"FlatpakNoProtonChosenNoPrefixYet",
               {{kFlatpak + "steamapps/appmanifest_1174180.acf", kManifest},
                {kFlatpak + kGame + "RDR2.exe", ""}},
               {},
               {{kFlatpak, kFlatpak + kGame, "", std::nullopt, std::nullopt}}},
        Layout{
            "FlatpakDataWithSdCardLibrary",
            {{kFlatpakData + "steamapps/libraryfolders.vdf",
              libraries({"{home}/.var/app/com.valvesoftware.Steam/data/Steam", "{home}/media/SD"})},
             {"media/SD/steamapps/appmanifest_1174180.acf", kManifest},
             {"media/SD/" + kGame + "RDR2.exe", ""},
             {"media/SD/" + kPrefix, ""},
             {kFlatpakData + "config/loginusers.vdf", kLoginUsers},
             {kFlatpakData + "userdata/39734282/config/localconfig.vdf", localConfig("-vulkan")}},
            {},
            {{kFlatpakData, "media/SD/" + kGame, "media/SD/" + kPrefix, std::nullopt, "-vulkan"}}},
        Layout{"NativeAndFlatpakBoth",
               {{kNative + "steamapps/appmanifest_1174180.acf", kManifest},
                {kNative + kGame + "RDR2.exe", ""},
                {kFlatpak + "steamapps/appmanifest_1174180.acf", kManifest},
                {kFlatpak + kGame + "RDR2.exe", ""},
                {kFlatpak + kPrefix, ""}},
               {},
               {{kNative, kNative + kGame, "", std::nullopt, std::nullopt},
                {kFlatpak, kFlatpak + kGame, kFlatpak + kPrefix, std::nullopt, std::nullopt}}},
        Layout{"SteamWithoutTheGame", {{kNative + "steamapps/", ""}}, {}, {}},
        Layout{"NoSteam", {{"Documents/", ""}}, {}, {}}),
    test_support::CaseName());

TEST(SteamLinuxHome, ANestedHomeLooksNowhere) {
    companion::SteamLinuxPlaces places;  // no home: under Windows itself
    // Without a home the list must be empty. Otherwise the relative folders would be looked up
    // from wherever the program was started.
    EXPECT_TRUE(companion::steamLinuxFolders(places).empty());
}

// The finder lists Steam for Linux's installs as a store of their own, with prefix and Proton.
TEST(SteamLinuxInstalls, AreAStoreWithPrefixAndProton) {
    // This starts after the search in Steam's files: the install is handed over ready-made, so
    // what is tested is how it is merged, named and printed.
    const test_support::TempFolder disk;
    fs::create_directories(disk.path() / "Game");
    disk.write("Game/RDR2.exe", "");
    // Filled in by hand with what the general finder passes on. The prefix need not exist on disk,
    // as it is expected back unchanged.
    companion::SteamLinuxInstall install;
    install.folder = disk.path() / "Game";
    install.prefix = "/home/deck/pfx";
    install.proton = "proton_9";
    companion::FindPlaces places;
    places.steamLinux = {install};
    // The same folder is given a second time, as that of a running game, to see the two reports
    // joined.
    places.runningFolders = {disk.path() / "Game"};
    const std::vector<companion::GameInstall> found = companion::findInstalls(places);
    // One install and not two, although two sources named the folder. The assertion also protects
    // the found[0] below.
    ASSERT_EQ(found.size(), 1u);
    // The merged install keeps both sources, with Steam for Linux ahead of Running.
    EXPECT_EQ(found[0].stores, (std::vector<companion::Store>{companion::Store::SteamLinux,
                                                              companion::Store::Running}));
    EXPECT_EQ(found[0].prefix, fs::path("/home/deck/pfx"));
    EXPECT_EQ(found[0].proton, "proton_9");
    // Running is among the stores but is a state and not a shop, so it is left out of the names;
    // installText adds it as "running now".
    EXPECT_EQ(companion::storeNames(found[0]), "Steam for Linux");
    EXPECT_EQ(companion::installText(found[0]),
              (disk.path() / "Game").string() + " (Steam for Linux, running now)");
    // Compares the characters of the key, where EXPECT_EQ on a const char* would compare
    // addresses.
    EXPECT_STREQ(companion::storeKey(companion::Store::SteamLinux), "steam-linux");
}

// --find's lines for an install Steam for Linux runs: the prefix and the build, or what stands
// for each before Steam made the one and when none is chosen.
TEST(SteamLinuxInstalls, FindLineNamesPrefixAndBuild) {
    // The folder stays empty, so the three pieces looked for in it are expected as missing in the
    // text below.
    const test_support::TempFolder disk;
    fs::create_directories(disk.path() / "Game");
    companion::GameInstall chosen(disk.path() / "Game", {companion::Store::SteamLinux});
    chosen.prefix = "/home/deck/pfx";
    chosen.proton = "GE-Proton9-20";
    // The same folder without prefix and build, as after installing and before the first start.
    // The two outputs then differ only in their last two lines.
    companion::GameInstall fresh(disk.path() / "Game", {companion::Store::SteamLinux});
    // Ends with the four blanks of the next line's indent, so what each check adds begins directly
    // with "Wine prefix".
    const std::string head = "Red Dead Redemption 2 is installed in:\n  - " +
                             (disk.path() / "Game").string() +
                             " (Steam for Linux)\n    script host: missing\n    .asi loader: "
                             "missing\n    Dwindler.asi: missing\n    ";
    // withPieces looks into the install's folder for the script host, the loader and the plug-in,
    // and must run before the text is made. Each check passes a list of one install, so that
    // `head` fits both.
    EXPECT_EQ(companion::installsAsText(companion::withPieces({chosen})),
              head + "Wine prefix: /home/deck/pfx\n    Proton build: GE-Proton9-20\n");
    EXPECT_EQ(companion::installsAsText(companion::withPieces({fresh})),
              head +
                  "Wine prefix: none yet (Steam makes it when the game first starts)\n    Proton "
                  "build: Steam's default\n");
}

// One text is given to all three readers, and each expects its own answer. A reader thus also has
// to stay silent on files meant for the others: kConfig has a build but no account and no launch
// options.
struct TextCase {
    const char* name;
    std::string text;
    std::optional<std::string> proton;
    // The 32-bit account number and not the 64-bit id in the file: 76561198000000010 less
    // 76561197960265728 is 39734282. The result names the folder under userdata, so a wrong
    // subtraction would lead to another account's options or to none.
    std::optional<std::uint32_t> account;
    std::optional<std::string> launchOptions;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class SteamLinuxFiles : public ::testing::TestWithParam<TextCase> {};

TEST_P(SteamLinuxFiles, ReadAsSteamWritesThem) {
    // Must find the name under this game's id; in ConfigOtherGameOnly a build is set for 228980
    // alone, and that one must not be taken.
    EXPECT_EQ(companion::protonBuildIn(GetParam().text), GetParam().proton);
    // Gives nothing when no account is marked as most recent, and when the id of the marked one
    // ends in a letter or has more digits than 64 bits can hold. A reader that stopped at the x
    // would return a number that belongs to someone else.
    EXPECT_EQ(companion::mostRecentAccount(GetParam().text), GetParam().account);
    // A backslash before a quote is taken off, and curly quotes stay as they are, so that a caller
    // can still see which kind the user typed.
    EXPECT_EQ(companion::launchOptionsIn(GetParam().text), GetParam().launchOptions);
}

// KeysWithoutTheirScopes has the right keys at the wrong depth, which catches a reader that
// searches for names without following the scopes. CutShort ends inside a quoted text and must be
// read to its end without giving an answer.
INSTANTIATE_TEST_SUITE_P(
    Files, SteamLinuxFiles,
    ::testing::Values(
        TextCase{"Config", kConfig, "proton_9", std::nullopt, std::nullopt},
        TextCase{"ConfigOtherGameOnly",
                 R"("InstallConfigStore" { "Software" { "Valve" { "Steam" { "CompatToolMapping"
                    { "228980" { "name" "proton_8" } } } } } })",
                 std::nullopt, std::nullopt, std::nullopt},
        TextCase{"LoginUsers", kLoginUsers, std::nullopt, 39734282u, std::nullopt},
        TextCase{"LoginUsersNoneRecent", R"("users" { "76561198000000010" { "MostRecent" "0" } })",
                 std::nullopt, std::nullopt, std::nullopt},
        TextCase{"LoginUsersIdNotANumber",
                 R"("users" { "7656119800000001x" { "MostRecent" "1" } })", std::nullopt,
                 std::nullopt, std::nullopt},
        TextCase{"LoginUsersIdTooLong",
                 R"("users" { "99999999999999999999999" { "MostRecent" "1" } })", std::nullopt,
                 std::nullopt, std::nullopt},
        TextCase{"LocalConfigEscapedQuotes",
                 localConfig("WINEDLLOVERRIDES=\\\"dinput8=n,b\\\" %command% -vulkan"),
                 std::nullopt, std::nullopt, "WINEDLLOVERRIDES=\"dinput8=n,b\" %command% -vulkan"},
        TextCase{"LocalConfigCurlyQuotes",
                 localConfig("WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D %command%"), std::nullopt,
                 std::nullopt, "WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D %command%"},
        // The keys sought, with fewer scopes around them than Steam writes: none is taken.
        TextCase{"KeysWithoutTheirScopes",
                 R"("1174180" { "name" "proton_9" "LaunchOptions" "-x" } "MostRecent" "1")",
                 std::nullopt, std::nullopt, std::nullopt},
        TextCase{"LocalConfigOtherGame",
                 R"("UserLocalConfigStore" { "Software" { "Valve" { "Steam" { "apps"
                    { "228980" { "LaunchOptions" "-x" } } } } } })",
                 std::nullopt, std::nullopt, std::nullopt},
        TextCase{"CutShort", "\"users\" { \"7656\" { \"MostRecent\" \"1", std::nullopt,
                 std::nullopt, std::nullopt}),
    test_support::CaseName());

// /proc as Proton's game shows it.
TEST(ProcCommandLine, NamesTheGame) {
    using namespace std::string_literals;
    // Arguments in /proc's cmdline end in a zero byte, so the s suffix is needed to keep the text
    // whole. The name is taken from a Windows path with backslashes.
    EXPECT_TRUE(companion::commandLineNamesGame("Z:\\home\\deck\\Game\\RDR2.exe\0"s));
    // The game may be a later argument and not the first, its path may use forward slashes, and
    // the case of its name does not matter.
    EXPECT_TRUE(companion::commandLineNamesGame(
        "python3\0/home/deck/proton\0waitforexitandrun\0/home/deck/Game/rdr2.EXE\0"s));
    EXPECT_FALSE(companion::commandLineNamesGame("steam\0-applaunch\01174180\0"s));
    // The last part of the path must be the whole name; ending in the same letters is not enough.
    EXPECT_FALSE(companion::commandLineNamesGame("/usr/bin/NOTRDR2.exe\0"s));
    // A kernel thread, for one, has an empty command line, so the empty text must give false and
    // not fail.
    EXPECT_FALSE(companion::commandLineNamesGame(""));
}

TEST(ProcMaps, ListEachFileOnce) {
    // The file is the last of six fields and may contain blanks, as in "My Game", so a line cannot
    // simply be cut at its last blank. The line with nothing after the inode is anonymous memory.
    const std::string maps =
        "00400000-00401000 r--p 00000000 08:01 1234   /games/My Game/RDR2.exe\n"
        "00401000-00402000 r-xp 00001000 08:01 1234   /games/My Game/RDR2.exe\n"
        "7f00-7f01 rw-p 00000000 00:00 0 \n"
        "7f01-7f02 rw-p 00000000 00:00 0   [heap]\n"
        "7f02-7f03 r--p 00000000 08:01 99  /lib/wine/x86_64-windows/ntdll.dll\n";
    // In order of first appearance. RDR2.exe is mapped twice with different rights and is listed
    // once; anonymous memory and [heap] are no files and are left out.
    EXPECT_EQ(companion::mappedFiles(maps),
              (std::vector<std::string>{"/games/My Game/RDR2.exe",
                                        "/lib/wine/x86_64-windows/ntdll.dll"}));
}

TEST(ProcMaps, PlaceEachModule) {
    const test_support::TempFolder disk;
    // These files exist on disk, while the Proton paths in the maps below do not, so a module must
    // be placed even if its file cannot be found.
    for (const char* name :
         {"game/RDR2.exe", "game/dinput8.dll", "game/Dwindler.asi", "other/version.dll"}) {
        fs::create_directories((disk.path() / name).parent_path());
        disk.write(name, "");
    }
    const std::string game = (disk.path() / "game").string();
    // Each line has a module from a different place: the game's folder, Proton's own folders, and
    // a folder that is neither. The last one is a name of two letters, shorter than any extension
    // such as ".dll", to test the check on a name's ending.
    const std::string maps = "1-2 r--p 0 0:0 1 " + game + "/RDR2.exe\n" + "2-3 r--p 0 0:0 2 " +
                             game + "/dinput8.dll\n" +
                             "3-4 r--p 0 0:0 3 /opt/Proton 9.0/files/lib/wine/x86_64-windows/"
                             "dinput8.dll\n" +
                             "4-5 r--p 0 0:0 4 " + (disk.path() / "other").string() +
                             "/version.dll\n" + "5-6 r--p 0 0:0 5 " + game + "/Dwindler.asi\n" +
                             "6-7 r--p 0 0:0 6 /opt/Proton 9.0/files/lib/wine/x86_64-unix/"
                             "ntdll.so\n" +
                             "7-8 r--p 0 0:0 7 " + game + "/ab\n";
    // Works on the text of the maps alone, with the folder that the user asked about. No process
    // 42 has to exist.
    const auto facts = companion::gameProcessFacts(42, maps, disk.path() / "game");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->pid, 42u);
    EXPECT_TRUE(facts->readable);
    EXPECT_TRUE(facts->thisFolder);
    // Taken from the path of RDR2.exe in the maps, not from the folder passed in.
    EXPECT_EQ(facts->folder, game);
    using companion::ModuleFolder;
    // Pairs can be compared with == and printed by gtest, so the whole list is checked in one
    // step, order included.
    std::vector<std::pair<std::string, ModuleFolder>> modules;
    for (const companion::LoadedModule& module : facts->modules) {
        modules.emplace_back(module.name, module.folder);
    }
    // dinput8.dll is there twice because two files of that name are mapped: the one beside the
    // game and Proton's own. Which of them is loaded is the question here, so they must not be
    // merged by name. RDR2.exe itself, the .so and the file without an extension are not listed.
    EXPECT_EQ(modules, (std::vector<std::pair<std::string, ModuleFolder>>{
                           {"dinput8.dll", ModuleFolder::Game},
                           {"dinput8.dll", ModuleFolder::System},
                           {"version.dll", ModuleFolder::Other},
                           {"Dwindler.asi", ModuleFolder::Game}}));
    // No RDR2.exe is mapped, so there are no facts at all, even though a folder was asked about.
    EXPECT_FALSE(companion::gameProcessFacts(43, "1-2 r--p 0 0:0 1 /usr/bin/python3\n",
                                             disk.path() / "game"));
    // The same game seen from another folder is still reported, with thisFolder false, so that a
    // caller can say that a different copy is running.
    const auto elsewhere = companion::gameProcessFacts(44, maps, disk.path() / "other");
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->thisFolder);
}

// A tree laid out as /proc shows Proton's game: pid folders with cmdline, maps and stat, and
// uptime. The game started kStartedAgo seconds before "now" (uptime less its start time).
class ProcTree {
  public:
    // A fixed figure, so that a start time in the tree follows from it and the age wanted. It must
    // be larger than any startedAgo used, or the ticks would come out negative.
    static constexpr double kUptime = 5000.0;
    ProcTree() {
        fs::create_directories(root());
        // The first number is the seconds since boot, from which a process's age is worked out.
        std::ofstream(root() / "uptime") << kUptime << " 9000.00\n";
        fs::create_directories(disk_.path() / "game");
        fs::create_directories(disk_.path() / "other");
    }
    // Passed to the walk in place of /proc, which keeps the processes that really run on the
    // machine out of the results.
    fs::path root() const { return disk_.path() / "proc"; }
    fs::path folder(const std::string& name) const { return disk_.path() / name; }

    // A process whose command line and maps name RDR2.exe in `gameFolder`, with `loaded`
    // mapped beside it, started `startedAgo` seconds ago; `comm` is its command name in stat.
    void game(const std::string& pid, const std::string& gameFolder,
              const std::vector<std::string>& loaded, double startedAgo,
              const std::string& comm = "RDR2.exe") const {
        // The folder goes into the maps only. The command line below is the same for each game, so
        // a test can pass only if the walk takes the folder from the maps.
        const std::string game = folder(gameFolder).string();
        std::string maps = "140000000-140001000 r--p 00000000 08:01 7 " + game + "/RDR2.exe\n";
        for (const std::string& name : loaded) {
            maps += "7f00-7f01 r--p 00000000 08:01 8 " + game + "/" + name + "\n";
        }
        // Start time in ticks since boot: at 100 ticks a second, a game started 100 seconds ago
        // has (5000 - 100) * 100 = 490000. The rate is asked of the system, as the code that reads
        // the file has to use the same one.
        const double ticks = (kUptime - startedAgo) * static_cast<double>(sysconf(_SC_CLK_TCK));
        std::string stat = pid + " (" + comm + ") S";
        // The pid, the name and the state S are fields 1 to 3. These 18 zeros are fields 4 to 21,
        // which puts the start time in field 22.
        for (int field = 4; field <= 21; ++field) stat += " 0";
        // Cast to a whole number, as std::to_string of a double would write decimals, which stat
        // does not have.
        stat += " " + std::to_string(static_cast<unsigned long long>(ticks)) + " 0 0\n";
        process(pid, "Z:\\game\\RDR2.exe", maps, stat);
    }
    void process(const std::string& pid, const std::string& commandLine,
                 const std::optional<std::string>& maps, const std::string& stat = "") const {
        fs::create_directories(root() / pid);
        // Adds the zero byte that ends the last argument. It is a char and not a string, which
        // would write nothing.
        std::ofstream(root() / pid / "cmdline", std::ios::binary) << commandLine << '\0';
        // No value leaves the file out, while an empty text makes an empty file, which is how a
        // process that has ended looks.
        if (maps) std::ofstream(root() / pid / "maps", std::ios::binary) << *maps;
        if (!stat.empty()) std::ofstream(root() / pid / "stat", std::ios::binary) << stat;
    }
    // Dwindler.asi in `gameFolder`, written `ago` seconds ago.
    void plugin(const std::string& gameFolder, double ago) const {
        const fs::path path = folder(gameFolder) / "Dwindler.asi";
        std::ofstream(path) << "asi";
        // Sets the age of the file by hand, so no test has to wait. The file clock counts in whole
        // units, hence the cast from seconds in floating point.
        fs::last_write_time(path, fs::file_time_type::clock::now() -
                                      std::chrono::duration_cast<fs::file_time_type::duration>(
                                          std::chrono::duration<double>(ago)));
    }

  private:
    // Holds both the proc tree and the game folders, so a ProcTree has to live until the walk is
    // done.
    test_support::TempFolder disk_;
};

// One line per process, in pid order: what the walk made of it.
std::vector<std::string> processLines(const companion::GameFacts& facts) {
    std::vector<std::string> lines;
    for (const companion::GameProcessFacts& p : facts.processes) {
        // Takes the last part of the folder, since the rest is a temporary path that differs from
        // run to run. With no folder known nothing stands here, and the next word's own blank
        // makes two in a row.
        std::string line = std::to_string(p.pid) + " " + fs::path(p.folder).filename().string();
        line += p.thisFolder ? " here" : "";
        line += p.readable ? " readable" : "";
        line += p.accessDenied ? " denied" : "";
        line += p.pluginNewerThanGame ? " copied-after-start" : "";
        for (const companion::LoadedModule& m : p.modules) line += " " + m.name;
        lines.push_back(line);
    }
    // Entries of a directory come in no set order. Sorting them as text equals pid order only
    // while the pids have the same number of digits, as those here do.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The game found by its command line and its maps, in this folder or another; a process that
// only names it (Proton's script), one that ended (empty maps) and a folder that is no pid are
// passed over.
TEST(ProcWalk, FindsTheGameAndWhatItLoaded) {
    using namespace std::string_literals;
    const ProcTree proc;
    // The command name has blanks and brackets of its own, which a reader of stat must pass over
    // to find the start time.
    proc.game("1200", "game", {"ScriptHookRDR2.dll", "dinput8.dll", "Dwindler.asi"}, 100,
              "RDR2.exe (x) y");
    proc.game("1300", "other", {"dinput8.dll"}, 100);
    // /proc has entries such as self that lead to a process already listed under its number;
    // counting them would report a game twice.
    proc.game("self", "game", {"Dwindler.asi"}, 100);
    // Names the game as an argument, but has only Python mapped: the script that starts the game,
    // not the game.
    proc.process("1400", "python3\0/opt/proton\0Z:\\game\\RDR2.exe"s,
                 "7f-80 r--p 0 0:0 1 /usr/bin/python3\n");
    proc.process("1500", "Z:\\game\\RDR2.exe", "");
    // The opposite case: RDR2.exe is in the maps but not on the command line, so this one is not
    // taken either. Both signs have to agree.
    proc.process("1600", "/usr/bin/bash", "140000000-140001000 r--p 0 0:0 1 /x/RDR2.exe\n");
    proc.plugin("game", 10);
    // As new as the plug-in in "game", yet process 1300 is expected without copied-after-start:
    // the comparison is made for the folder asked about only.
    proc.plugin("other", 10);
    const companion::GameFacts facts =
        companion::lookAtRunningGameIn(proc.root(), proc.folder("game"));
    EXPECT_TRUE(facts.checked);
    EXPECT_TRUE(facts.wine);
    // Process 1200 has Dwindler.asi loaded and is still marked, because the file on disk is newer
    // than the game's start and so cannot be the one in memory.
    EXPECT_EQ(processLines(facts),
              (std::vector<std::string>{
                  "1200 game here readable copied-after-start ScriptHookRDR2.dll dinput8.dll "
                  "Dwindler.asi",
                  "1300 other readable dinput8.dll"}));
}

TEST(ProcWalk, NoGameIsNotLookedAt) {
    const ProcTree proc;
    proc.process("1400", "/usr/bin/bash", "7f-80 r--p 0 0:0 1 /usr/bin/bash\n");
    const companion::GameFacts facts =
        companion::lookAtRunningGameIn(proc.root(), proc.folder("game"));
    // There are processes, but none is the game, and this too leaves `checked` false. A true value
    // thus means that a game was found, not merely that /proc could be read.
    EXPECT_FALSE(facts.checked);
    EXPECT_TRUE(facts.processes.empty());
    // A system without /proc (a sandbox) has nothing to say either.
    const companion::GameFacts none =
        companion::lookAtRunningGameIn(proc.root() / "missing", proc.folder("game"));
    // A missing folder must give the same empty answer and not throw.
    EXPECT_FALSE(none.checked);
    EXPECT_TRUE(none.processes.empty());
}

// Another user's game: its command line can be read, its maps cannot. Root reads every file,
// so the walk runs with another user's file-system rights (setfsuid, this thread only).
TEST(ProcWalk, AGameClosedToUsIsNamed) {
    const ProcTree proc;
    proc.game("1700", "game", {"Dwindler.asi"}, 100);
    // Takes the rights from the maps alone; cmdline stays readable, so the game can still be
    // recognised.
    fs::permissions(proc.root() / "1700" / "maps", fs::perms::none);
    const bool root = geteuid() == 0;
    // Any user id other than 0 will do: on Linux, leaving file-system id 0 also drops root's power
    // to pass over file modes for this thread.
    if (root) setfsuid(65534);
    // Tries the file itself instead of trusting the mode, since some systems open it all the same.
    // This has to run while the rights are changed, as the walk below does.
    const bool closed = !std::ifstream(proc.root() / "1700" / "maps");
    const companion::GameFacts facts =
        closed ? companion::lookAtRunningGameIn(proc.root(), proc.folder("game"))
               : companion::GameFacts{};
    // Must come before the skip and the assertions. GTEST_SKIP leaves the function, and the thread
    // would go on to later tests without its rights.
    if (root) setfsuid(0);
    if (!closed) GTEST_SKIP() << "this system lets the test read a file of mode 000";
    EXPECT_TRUE(facts.checked);
    // The folder is known only from the maps, so its name is missing, which leaves the two blanks.
    // Neither "readable" nor any module may appear.
    EXPECT_EQ(processLines(facts), (std::vector<std::string>{"1700  denied"}));
}

// Both times count back from now, so the smaller number is the later event: a plug-in written 10
// seconds ago is newer than a game started 100 seconds ago.
struct StartCase {
    const char* name;
    double startedAgo;
    std::optional<double> pluginWrittenAgo;  // none: no Dwindler.asi
    // The command name to put between the brackets in stat.
    const char* comm;
    bool copiedAfterStart;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class ProcStart : public testing::TestWithParam<StartCase> {};

// Dwindler.asi written after the game started (so not the one it loaded) against its start
// time, which is stat's field 22 in ticks after boot, however the command name is spelt.
TEST_P(ProcStart, TellsAPluginCopiedAfterTheGameStarted) {
    const StartCase& c = GetParam();
    const ProcTree proc;
    // The plug-in is not among the loaded files, so the answer has to come from the times and not
    // from the modules.
    proc.game("1800", "game", {"dinput8.dll", "ScriptHookRDR2.dll"}, c.startedAgo, c.comm);
    // Without a value no Dwindler.asi is made, and a missing file must not count as newer.
    if (c.pluginWrittenAgo) proc.plugin("game", *c.pluginWrittenAgo);
    const companion::GameFacts facts =
        companion::lookAtRunningGameIn(proc.root(), proc.folder("game"));
    // Guards processes[0], and fails with the count if the command name kept the game from being
    // found.
    ASSERT_EQ(facts.processes.size(), 1u);
    EXPECT_EQ(facts.processes[0].pluginNewerThanGame, c.copiedAfterStart);
}

// The close rows leave two seconds on either side for rounding and the time the test takes. With
// the name "a) 1 2 3 (b", a reader that stopped at the first closing bracket would take a filler 0
// for field 22, place the start at boot, 5000 seconds ago, and call a plug-in written 200 seconds
// ago newer. ParenthesesInTheName expects false and so catches this; its partner shows that the
// real start time is read and not just given up on.
INSTANTIATE_TEST_SUITE_P(
    Times, ProcStart,
    testing::Values(StartCase{"CopiedAfter", 100, 10, "RDR2.exe", true},
                    StartCase{"CopiedJustAfter", 100, 98, "RDR2.exe", true},
                    StartCase{"CopiedBefore", 100, 200, "RDR2.exe", false},
                    StartCase{"CopiedJustBefore", 100, 102, "RDR2.exe", false},
                    StartCase{"NoPlugin", 100, std::nullopt, "RDR2.exe", false},
                    StartCase{"ParenthesesInTheName", 100, 200, "a) 1 2 3 (b", false},
                    StartCase{"ParenthesesInTheNameCopiedAfter", 100, 10, "a) 1 2 3 (b", true}),
    test_support::CaseName());

}  // namespace
