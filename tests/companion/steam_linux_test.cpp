// Steam for Linux in a laid-out home: native and Flatpak Steam, libraries, the game's prefix in
// whichever library holds it, the Proton build and the launch options of the most recent account;
// and the running game as /proc shows it under Proton.
#include "companion/install/steam_linux.h"

#include <gtest/gtest.h>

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
    for (std::size_t at = text.find("{home}"); at != std::string::npos; at = text.find("{home}")) {
        text.replace(at, 6, home.string());
    }
    return text;
}

constexpr char kManifest[] = R"("AppState"
{
	"appid"		"1174180"
	"installdir"		"Red Dead Redemption 2"
})";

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

std::string localConfig(const std::string& launchOptions) {
    return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"valve\"\n\t\t{"
           "\n\t\t\t\"Steam\"\n"
           "\t\t\t{\n\t\t\t\t\"Apps\"\n\t\t\t\t{\n\t\t\t\t\t\"1174180\"\n\t\t\t\t\t{\n"
           "\t\t\t\t\t\t\"LaunchOptions\"\t\t\"" +
           launchOptions + "\"\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

std::string libraries(const std::vector<std::string>& paths) {
    std::string out = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        out += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + paths[i] + "\"\n\t}\n";
    }
    return out + "}\n";
}

struct Layout {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path under the home, text
    std::vector<std::pair<std::string, std::string>> links;  // path under the home, target
    // What is found, each path under the home.
    struct Found {
        std::string steam, folder, prefix;
        std::optional<std::string> proton, launchOptions;
    };
    std::vector<Found> found;
};

void PrintTo(const Layout& c, std::ostream* out) { *out << c.name; }

class SteamLinuxHome : public ::testing::TestWithParam<Layout> {};

TEST_P(SteamLinuxHome, FindsTheGameItsPrefixAndProton) {
    const test_support::TempFolder home;
    for (const auto& [path, text] : GetParam().files) {
        const fs::path file = home.path() / path;
        fs::create_directories(file.parent_path());
        if (path.back() == '/') continue;  // a folder alone
        std::ofstream(file, std::ios::binary) << withHome(text, home.path());
    }
    for (const auto& [path, target] : GetParam().links) {
        fs::create_directories((home.path() / path).parent_path());
        fs::create_directory_symlink(withHome(target, home.path()), home.path() / path);
    }
    companion::SteamLinuxPlaces places;
    places.home = home.path();
    places.unixPath = [](const std::string& text) { return fs::path(text); };
    const std::vector<companion::SteamLinuxInstall> found =
        companion::findSteamLinuxInstalls(places);
    ASSERT_EQ(found.size(), GetParam().found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Layout::Found& want = GetParam().found[i];
        EXPECT_TRUE(companion::sameFile(found[i].steam, home.path() / want.steam))
            << found[i].steam;
        EXPECT_TRUE(companion::sameFile(found[i].folder, home.path() / want.folder))
            << found[i].folder;
        if (want.prefix.empty()) {
            EXPECT_TRUE(found[i].prefix.empty()) << found[i].prefix;
        } else {
            EXPECT_TRUE(companion::sameFile(found[i].prefix, home.path() / want.prefix))
                << found[i].prefix;
        }
        EXPECT_EQ(found[i].proton, want.proton);
        EXPECT_EQ(found[i].launchOptions, want.launchOptions);
    }
}

const std::string kGame = "steamapps/common/Red Dead Redemption 2/";
const std::string kPrefix = "steamapps/compatdata/1174180/pfx/";
const std::string kNative = ".local/share/Steam/";
const std::string kFlatpak = ".var/app/com.valvesoftware.Steam/.local/share/Steam/";
const std::string kFlatpakData = ".var/app/com.valvesoftware.Steam/data/Steam/";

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
    EXPECT_TRUE(companion::steamLinuxFolders(places).empty());
}

// The finder lists Steam for Linux's installs as a store of their own, with prefix and Proton.
TEST(SteamLinuxInstalls, AreAStoreWithPrefixAndProton) {
    const test_support::TempFolder disk;
    fs::create_directories(disk.path() / "Game");
    disk.write("Game/RDR2.exe", "");
    companion::SteamLinuxInstall install;
    install.folder = disk.path() / "Game";
    install.prefix = "/home/deck/pfx";
    install.proton = "proton_9";
    companion::FindPlaces places;
    places.steamLinux = {install};
    places.runningFolders = {disk.path() / "Game"};
    const std::vector<companion::GameInstall> found = companion::findInstalls(places);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].stores, (std::vector<companion::Store>{companion::Store::SteamLinux,
                                                              companion::Store::Running}));
    EXPECT_EQ(found[0].prefix, fs::path("/home/deck/pfx"));
    EXPECT_EQ(found[0].proton, "proton_9");
    EXPECT_EQ(companion::storeNames(found[0]), "Steam for Linux");
    EXPECT_EQ(companion::installText(found[0]),
              (disk.path() / "Game").string() + " (Steam for Linux, running now)");
    EXPECT_STREQ(companion::storeKey(companion::Store::SteamLinux), "steam-linux");
}

// --find's lines for an install Steam for Linux runs: the prefix and the build, or what stands
// for each before Steam made the one and when none is chosen.
TEST(SteamLinuxInstalls, FindLineNamesPrefixAndBuild) {
    const test_support::TempFolder disk;
    fs::create_directories(disk.path() / "Game");
    companion::GameInstall chosen(disk.path() / "Game", {companion::Store::SteamLinux});
    chosen.prefix = "/home/deck/pfx";
    chosen.proton = "GE-Proton9-20";
    companion::GameInstall fresh(disk.path() / "Game", {companion::Store::SteamLinux});
    const std::string head = "Red Dead Redemption 2 is installed in:\n  - " +
                             (disk.path() / "Game").string() +
                             " (Steam for Linux)\n    script host: missing\n    .asi loader: "
                             "missing\n    Dwindler.asi: missing\n    ";
    EXPECT_EQ(companion::installsAsText(companion::withPieces({chosen})),
              head + "Wine prefix: /home/deck/pfx\n    Proton build: GE-Proton9-20\n");
    EXPECT_EQ(companion::installsAsText(companion::withPieces({fresh})),
              head +
                  "Wine prefix: none yet (Steam makes it when the game first starts)\n    Proton "
                  "build: Steam's default\n");
}

struct TextCase {
    const char* name;
    std::string text;
    std::optional<std::string> proton;
    std::optional<std::uint32_t> account;
    std::optional<std::string> launchOptions;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class SteamLinuxFiles : public ::testing::TestWithParam<TextCase> {};

TEST_P(SteamLinuxFiles, ReadAsSteamWritesThem) {
    EXPECT_EQ(companion::protonBuildIn(GetParam().text), GetParam().proton);
    EXPECT_EQ(companion::mostRecentAccount(GetParam().text), GetParam().account);
    EXPECT_EQ(companion::launchOptionsIn(GetParam().text), GetParam().launchOptions);
}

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
    EXPECT_TRUE(companion::commandLineNamesGame("Z:\\home\\deck\\Game\\RDR2.exe\0"s));
    EXPECT_TRUE(companion::commandLineNamesGame(
        "python3\0/home/deck/proton\0waitforexitandrun\0/home/deck/Game/rdr2.EXE\0"s));
    EXPECT_FALSE(companion::commandLineNamesGame("steam\0-applaunch\01174180\0"s));
    EXPECT_FALSE(companion::commandLineNamesGame("/usr/bin/NOTRDR2.exe\0"s));
    EXPECT_FALSE(companion::commandLineNamesGame(""));
}

TEST(ProcMaps, ListEachFileOnce) {
    const std::string maps =
        "00400000-00401000 r--p 00000000 08:01 1234   /games/My Game/RDR2.exe\n"
        "00401000-00402000 r-xp 00001000 08:01 1234   /games/My Game/RDR2.exe\n"
        "7f00-7f01 rw-p 00000000 00:00 0 \n"
        "7f01-7f02 rw-p 00000000 00:00 0   [heap]\n"
        "7f02-7f03 r--p 00000000 08:01 99  /lib/wine/x86_64-windows/ntdll.dll\n";
    EXPECT_EQ(companion::mappedFiles(maps),
              (std::vector<std::string>{"/games/My Game/RDR2.exe",
                                        "/lib/wine/x86_64-windows/ntdll.dll"}));
}

TEST(ProcMaps, PlaceEachModule) {
    const test_support::TempFolder disk;
    for (const char* name :
         {"game/RDR2.exe", "game/dinput8.dll", "game/Dwindler.asi", "other/version.dll"}) {
        fs::create_directories((disk.path() / name).parent_path());
        disk.write(name, "");
    }
    const std::string game = (disk.path() / "game").string();
    const std::string maps = "1-2 r--p 0 0:0 1 " + game + "/RDR2.exe\n" + "2-3 r--p 0 0:0 2 " +
                             game + "/dinput8.dll\n" +
                             "3-4 r--p 0 0:0 3 /opt/Proton 9.0/files/lib/wine/x86_64-windows/"
                             "dinput8.dll\n" +
                             "4-5 r--p 0 0:0 4 " + (disk.path() / "other").string() +
                             "/version.dll\n" + "5-6 r--p 0 0:0 5 " + game + "/Dwindler.asi\n" +
                             "6-7 r--p 0 0:0 6 /opt/Proton 9.0/files/lib/wine/x86_64-unix/"
                             "ntdll.so\n";
    const auto facts = companion::gameProcessFacts(42, maps, disk.path() / "game");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->pid, 42u);
    EXPECT_TRUE(facts->readable);
    EXPECT_TRUE(facts->thisFolder);
    EXPECT_EQ(facts->folder, game);
    using companion::ModuleFolder;
    std::vector<std::pair<std::string, ModuleFolder>> modules;
    for (const companion::LoadedModule& module : facts->modules) {
        modules.emplace_back(module.name, module.folder);
    }
    EXPECT_EQ(modules, (std::vector<std::pair<std::string, ModuleFolder>>{
                           {"dinput8.dll", ModuleFolder::Game},
                           {"dinput8.dll", ModuleFolder::System},
                           {"version.dll", ModuleFolder::Other},
                           {"Dwindler.asi", ModuleFolder::Game}}));
    EXPECT_FALSE(companion::gameProcessFacts(43, "1-2 r--p 0 0:0 1 /usr/bin/python3\n",
                                             disk.path() / "game"));
    const auto elsewhere = companion::gameProcessFacts(44, maps, disk.path() / "other");
    ASSERT_TRUE(elsewhere);
    EXPECT_FALSE(elsewhere->thisFolder);
}

}  // namespace
