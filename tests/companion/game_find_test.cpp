// Finding the game: each store's files read as they are written, bad ones passed over, and the
// installs they name, each once, as a table of stores laid out in a fresh folder.
#include "companion/install/game_find.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "companion/install/store_files.h"
#include "companion/words/report_output.h"
#include "tests/support/case_name.h"
#include "tests/support/home_folder.h"
#include "tests/support/pe_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// libraryfolders.vdf as newer Steam writes it.
const std::string kNewLibraries = R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"contentid"		"123"
		"apps"
		{
			"228980"		"1234"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
		"apps"
		{
			"1174180"		"119000000000"
		}
	}
}
)";

// ... and as older Steam wrote it.
const std::string kOldLibraries = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1600000000"
	"ContentStatsID"		"-4"
	"1"		"D:\\SteamLibrary"
	"2"		"E:\\Games\\Steam"
}
)";

// libraryfolders.vdf with one library, then `levels` objects nested in it, each in the last.
std::string nestedLibraries(std::size_t levels) {
    // The literal's four backslashes are two in the text, and the VDF escape makes those one, so
    // this library reads back as D:\Lib.
    std::string text = "\"libraryfolders\" { \"1\" \"D:\\\\Lib\" ";
    // Each turn opens an object and leaves it open, so the next one lands inside it. With `levels`
    // 1 the finished text is "libraryfolders" { "1" "D:\\Lib" "k" { "v" "w" } }, which is two
    // objects deep: the depth is always `levels` plus the outer object. That is why the cases
    // below pass kVdfDeepest for one level too many and kVdfDeepest - 1 for exactly the limit.
    for (std::size_t i = 0; i < levels; ++i) text += "\"k\" { \"v\" \"w\" ";
    text += std::string(levels, '}');
    return text + " }";
}

// One store file and the libraries it must yield, in the order the file names them. An empty list
// stands both for a file that is refused and for a well-formed one that names no library, as
// steamLibraries returns the same for both.
struct LibrariesCase {
    const char* name;
    std::string text;
    std::vector<std::string> libraries;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of its type. Without it a failure would show the struct's raw bytes. The other
// PrintTo overloads here serve their own case types the same way.
void PrintTo(const LibrariesCase& c, std::ostream* out) { *out << c.name; }

class SteamLibraryList : public ::testing::TestWithParam<LibrariesCase> {};

TEST_P(SteamLibraryList, NamesTheLibraries) {
    EXPECT_THAT(companion::steamLibraries(GetParam().text), ElementsAreArray(GetParam().libraries));
}

// A damaged file yields nothing, even when a library was complete before the damage: the text cut
// at 120 characters already holds the whole path of library "0", and the one cut before "1" has
// even closed that library's object, yet both expect an empty list. In the old format the numbered
// keys are the libraries, so TimeNextStatsReport and ContentStatsID must not come back as paths
// though their values are strings too. TooLarge is well formed and pads itself with
// kStoreFileLimit spaces, so size alone refuses it.
INSTANTIATE_TEST_SUITE_P(
    Files, SteamLibraryList,
    ::testing::Values(
        LibrariesCase{
            "NewFormat", kNewLibraries, {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
        LibrariesCase{"OldFormat", kOldLibraries, {"D:\\SteamLibrary", "E:\\Games\\Steam"}},
        LibrariesCase{"CommentsAndBareWords",
                      "// written by hand\nlibraryfolders {\n 0 { path \"F:\\\\Lib\" } }\n",
                      {"F:\\Lib"}},
        LibrariesCase{"CutShortInAString", kNewLibraries.substr(0, 120), {}},
        LibrariesCase{
            "CutShortBeforeItsBraces", kNewLibraries.substr(0, kNewLibraries.find("\"1\"")), {}},
        LibrariesCase{"ABraceTooMany", kOldLibraries + "}\n", {}},
        LibrariesCase{"AnObjectWherePathShouldBe",
                      "\"libraryfolders\" { \"0\" { \"path\" { \"x\" \"y\" } } }",
                      {}},
        LibrariesCase{"NotVdf", "{\"AppName\": \"Heather\"}", {}}, LibrariesCase{"Empty", "", {}},
        LibrariesCase{"NestedTooDeep", std::string(100, '{'), {}},
        // A library, then objects nested one deeper than any store file may: the whole file is
        // refused, though well formed. One level less is read.
        LibrariesCase{
            "NestedDeeperThanTheLimitAfterALibrary", nestedLibraries(companion::kVdfDeepest), {}},
        LibrariesCase{"NestedToTheLimitAfterALibrary",
                      nestedLibraries(companion::kVdfDeepest - 1),
                      {"D:\\Lib"}},
        LibrariesCase{"TooLarge",
                      "\"libraryfolders\" { \"1\" \"D:\\\\Lib\" }" +
                          std::string(companion::kStoreFileLimit, ' '),
                      {}}),
    test_support::CaseName{});

TEST(SteamManifest, GivesItsInstallFolder) {
    // The name comes back with its spaces, as the bare folder name and not a path; findInstalls
    // looks for it under the library's steamapps/common.
    EXPECT_EQ(companion::steamInstallDir("\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n"
                                         "\t\"installdir\"\t\t\"Red Dead Redemption 2\"\n}\n"),
              "Red Dead Redemption 2");
    // An empty name counts as no name: joined to steamapps/common it would point at the common
    // folder itself.
    EXPECT_EQ(companion::steamInstallDir("\"AppState\" { \"installdir\" \"\" }"), std::nullopt);
    EXPECT_EQ(
        companion::steamInstallDir("\"AppState\" { \"UserConfig\" { \"installdir\" \"x\" } }"),
        std::nullopt)
        << "only the app's own installdir";
    // The string is never closed, so the part already read, "Red", must not be returned as a
    // folder name.
    EXPECT_EQ(companion::steamInstallDir("\"AppState\" { \"installdir\" \"Red"), std::nullopt);
}

// One Epic manifest and the folder it gives. No folder means either that the manifest is another
// game's or that it can't be used; epicInstallLocation does not tell these apart.
struct EpicCase {
    const char* name;
    std::string text;
    std::optional<std::string> folder;
};

void PrintTo(const EpicCase& c, std::ostream* out) { *out << c.name; }

class EpicManifest : public ::testing::TestWithParam<EpicCase> {};

TEST_P(EpicManifest, GivesTheGamesFolderOnly) {
    EXPECT_EQ(companion::epicInstallLocation(GetParam().text), GetParam().folder);
}

// The game is recognised by its AppName, and both that and InstallLocation must be strings of the
// top-level object: a number, an array around the name or an array around the whole object gives
// nothing. The raw literals keep their double backslashes, so it is the JSON reader that turns
// C:\\Program Files into C:\Program Files.
INSTANTIATE_TEST_SUITE_P(
    Files, EpicManifest,
    ::testing::Values(
        EpicCase{
            "TheGame",
            R"({"FormatVersion": 0, "DisplayName": "Red Dead Redemption 2", "AppName": "Heather",
                     "InstallLocation": "C:\\Program Files\\Epic Games\\RedDeadRedemption2"})",
            "C:\\Program Files\\Epic Games\\RedDeadRedemption2"},
        EpicCase{"AnotherGame", R"({"AppName": "Fortnite", "InstallLocation": "C:\\Fortnite"})",
                 std::nullopt},
        EpicCase{"NoLocation", R"({"AppName": "Heather"})", std::nullopt},
        EpicCase{"WrongTypes", R"({"AppName": "Heather", "InstallLocation": 42})", std::nullopt},
        EpicCase{"NameOfAnotherType", R"({"AppName": ["Heather"], "InstallLocation": "C:\\x"})",
                 std::nullopt},
        EpicCase{"AnArray", R"([{"AppName": "Heather", "InstallLocation": "C:\\x"}])",
                 std::nullopt},
        EpicCase{"CutShort", R"({"AppName": "Heather", "InstallLocation": "C:\\x)", std::nullopt},
        EpicCase{"NotJson", "\"libraryfolders\" { }", std::nullopt}),
    test_support::CaseName{});

// A registry of the test's own.
class TableRegistry : public companion::RegistryView {
  public:
    // Keyed by registry key and value name together. The comparison is exact, letter case
    // included, unlike the Windows registry's, so a test must spell both just as the finder asks
    // for them.
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::optional<std::string> value(const std::string& key,
                                     const std::string& name) const override {
        // A lookup with find, since operator[] would insert an empty value and can't be used on a
        // const map.
        const auto found = values.find({key, name});
        // A value that is absent gives nullopt, while one stored as "" gives an empty string. The
        // case in which Steam's newer key is left empty depends on this difference.
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
};

// Steam is looked up in two places: SteamPath under this per-user key, and InstallPath under a
// machine-wide key that the tests spell out where they use it.
const std::string kSteamKey = "HKCU\\Software\\Valve\\Steam";
const std::string kRockstarKey =
    "HKLM\\SOFTWARE\\WOW6432Node\\Rockstar Games\\Red Dead Redemption 2";
// The launcher's uninstall entry, read as InstallLocation. Its path may be wrapped in quotes,
// whereas the tests store InstallFolder of kRockstarKey without them.
const std::string kUninstallKey =
    "HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Red Dead "
    "Redemption 2";

// Stores laid out in a fresh folder, as they are on a player's disk.
class Disk {
  public:
    fs::path root() const { return folder_.path(); }
    // `relative` must not start with a slash: joining an absolute path replaces the left side, and
    // the file would land outside the temporary folder.
    fs::path path(const std::string& relative) const { return root() / relative; }
    void write(const std::string& relative, const std::string& text) const {
        // An ofstream creates a file but no folders, so the parents have to exist before it opens.
        fs::create_directories(path(relative).parent_path());
        // Binary mode keeps "\n" and the bytes of the PE images as given on Windows too. The
        // stream is a temporary, closed at the end of the statement, so the content is on disk
        // before a finder reads it.
        std::ofstream(path(relative), std::ios::binary) << text;
    }
    // Two bytes are enough because findInstalls goes by the file's presence. Such a program has no
    // readable version, which FindOutput uses for its Bare folder.
    void game(const std::string& relative, const char* name = "RDR2.exe") const {
        write(relative + "/" + name, "MZ");
    }
    // The folder name goes into the VDF text unescaped, so it must hold no quote or backslash.
    std::string manifest(const std::string& folder) const {
        return "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"installdir\"\t\t\"" + folder +
               "\"\n}\n";
    }

  private:
    test_support::TempFolder folder_;
};

// Turns each install into one line such as "Rockstar/RDR2: rockstar running", keeping the order of
// the installs and of the stores within each. Tests that compare these lines therefore fix both
// orders.
std::vector<std::string> describe(const std::vector<companion::GameInstall>& installs,
                                  const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& install : installs) {
        // lexically_relative works on the path's text and follows no link, so the line shows which
        // spelling of the folder was reported. generic_string gives forward slashes on every
        // platform, which lets one expected text serve them all.
        std::string line = install.folder.lexically_relative(root).generic_string() + ":";
        for (companion::Store store : install.stores)
            line += std::string(" ") + companion::storeKey(store);
        out.push_back(line);
    }
    return out;
}

TEST(FindInstalls, SteamLibrariesOnTwoDrivesTheManifestDecides) {
    Disk disk;
    TableRegistry registry;
    // Forward slashes, here and in the store files below, spare the test from escaping backslashes
    // inside VDF and JSON strings.
    registry.values[{kSteamKey, "SteamPath"}] = disk.path("Steam").generic_string();
    // The second library's list names the game, but its manifest is elsewhere: stale.
    disk.write("Steam/steamapps/libraryfolders.vdf",
               "\"libraryfolders\" { \"0\" { \"path\" \"" + disk.path("Steam").generic_string() +
                   "\" } \"1\" { \"path\" \"" + disk.path("D/SteamLibrary").generic_string() +
                   "\" \"apps\" { \"1174180\" \"1\" } } \"2\" { \"path\" \"" +
                   disk.path("E/Lib").generic_string() + "\" } \"3\" { \"path\" \"" +
                   disk.path("gone/drive").generic_string() + "\" } }");
    // What a moved game leaves behind: the folder under common exists, but there is neither a
    // manifest beside it nor a program in it.
    disk.write("D/SteamLibrary/steamapps/common/Red Dead Redemption 2/readme.txt", "");
    // The reverse of library "1": the list says nothing of the game in library "2", but the
    // manifest and the program are there, and that is what makes it an install. Library "3" points
    // at a folder that doesn't exist and must simply be passed over.
    disk.write("E/Lib/steamapps/appmanifest_1174180.acf", disk.manifest("Red Dead Redemption 2"));
    disk.game("E/Lib/steamapps/common/Red Dead Redemption 2");
    companion::FindPlaces places;
    // FindPlaces holds a pointer to the registry, so the registry has to outlive the call to
    // findInstalls.
    places.registry = &registry;
    EXPECT_THAT(describe(companion::findInstalls(places), disk.root()),
                ElementsAre("E/Lib/steamapps/common/Red Dead Redemption 2: steam"));
}

TEST(FindInstalls, EveryStoreAndTheRunningGameEachOnce) {
    Disk disk;
    TableRegistry registry;
    // Steam's older key, and its newer list under config.
    registry.values[{"HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"}] =
        disk.path("Steam").generic_string();
    // The list exists under config alone, with nothing under steamapps, so it is found only if the
    // finder looks in both places.
    disk.write("Steam/config/libraryfolders.vdf",
               "\"libraryfolders\" { \"1\" \"" + disk.path("Lib").generic_string() + "\" }");
    disk.write("Lib/steamapps/appmanifest_1174180.acf", disk.manifest("RDR2"));
    // The program's name is in lower case, which must still count as the game on a file system
    // that tells the cases apart.
    disk.game("Lib/steamapps/common/RDR2", "rdr2.exe");
    // The Rockstar Games Launcher names another folder, its uninstall entry quoted.
    registry.values[{kRockstarKey, "InstallFolder"}] = disk.path("Rockstar/RDR2").generic_string();
    // The same folder as InstallFolder, so the two registry values must add up to one install with
    // "rockstar" said once.
    registry.values[{kUninstallKey, "InstallLocation"}] =
        "\"" + disk.path("Rockstar/RDR2").generic_string() + "\"";
    disk.game("Rockstar/RDR2");
    // Epic: the game's manifest, another game's, and a broken one.
    disk.write("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/A.item",
               "{\"AppName\": \"Heather\", \"InstallLocation\": \"" +
                   disk.path("Epic/RDR2").generic_string() + "\"}");
    disk.write("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/B.item",
               "{\"AppName\": \"Fortnite\", \"InstallLocation\": \"" +
                   disk.path("Epic/Fortnite").generic_string() + "\"}");
    // The file ends before its value. Reading it must not stop the search or discard what A.item
    // gave.
    disk.write("ProgramData/Epic/EpicGamesLauncher/Data/Manifests/C.item", "{\"AppName\": ");
    disk.game("Epic/RDR2");
    // This folder does hold an RDR2.exe, so nothing but the AppName in B.item keeps it out of the
    // result.
    disk.game("Epic/Fortnite");
    companion::FindPlaces places;
    places.registry = &registry;
    places.programData = disk.path("ProgramData");
    // The running game runs from the Rockstar folder, named another way.
    places.runningFolders = {disk.path("Rockstar/./RDR2")};
    // ElementsAre compares in order: Steam first, then Rockstar, then Epic. The running folder
    // adds "running" to the install already found there instead of a fourth entry.
    EXPECT_THAT(describe(companion::findInstalls(places), disk.root()),
                ElementsAre("Lib/steamapps/common/RDR2: steam", "Rockstar/RDR2: rockstar running",
                            "Epic/RDR2: epic"));
}

// A folder counts only if it holds the game; broken store files stop nothing.
TEST(FindInstalls, FoldersWithoutTheGameAndBrokenFilesAreLeftOut) {
    Disk disk;
    TableRegistry registry;
    registry.values[{kSteamKey, "SteamPath"}] = disk.path("Steam").generic_string();
    disk.write("Steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" { \"path\" ");
    // The library list above is cut short, but Steam's own folder is a library without it. Its
    // manifest names "Empty", a folder that exists with no program in it, so the missing RDR2.exe
    // is what rules it out.
    disk.write("Steam/steamapps/appmanifest_1174180.acf", disk.manifest("Empty"));
    fs::create_directories(disk.path("Steam/steamapps/common/Empty"));
    registry.values[{kRockstarKey, "InstallFolder"}] = disk.path("nowhere").generic_string();
    // Nothing is left once the quotes are taken off, and an empty path must not be taken for a
    // folder.
    registry.values[{kUninstallKey, "InstallLocation"}] = "\"\"";
    disk.game("Real");
    companion::FindPlaces places;
    places.registry = &registry;
    places.programData = disk.path("missing");
    places.runningFolders = {disk.path("Real")};
    // The running folder is the one good place among the bad ones, so finding it shows that none
    // of the failures ended the search.
    EXPECT_THAT(describe(companion::findInstalls(places), disk.root()),
                ElementsAre("Real: running"));
}

// One game folder, named by a store through one of its keys or spellings, and by the running
// game another way: one install, each name heard.
struct NamedCase {
    const char* name;
    // Fills the disk, the registry and the places before the search. It is a plain function
    // pointer, so the lambdas in the table can't capture anything and get all they need as
    // arguments.
    void (*lay)(const Disk&, TableRegistry&, companion::FindPlaces&);
    std::vector<std::string> found;
};

void PrintTo(const NamedCase& c, std::ostream* out) { *out << c.name; }

// Writes no libraryfolders.vdf, so the cases built on this also need Steam's own folder to count
// as a library when there is no list.
void steamWithTheGame(const Disk& disk) {
    disk.write("Steam/steamapps/appmanifest_1174180.acf", disk.manifest("RDR2"));
    disk.game("Steam/steamapps/common/RDR2");
}

const NamedCase kNamedCases[] = {
    // Steam's own key left empty (as an uninstall leaves it): its older key names the folder.
    {"SteamByItsOlderKeyWhenTheNewerIsEmpty",
     [](const Disk& disk, TableRegistry& registry, companion::FindPlaces&) {
         registry.values[{kSteamKey, "SteamPath"}] = "";
         registry.values[{"HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"}] =
             disk.path("Steam").generic_string();
         steamWithTheGame(disk);
     },
     {"Steam/steamapps/common/RDR2: steam"}},
    {"SteamByItsNewerKeyOverTheOlder",
     [](const Disk& disk, TableRegistry& registry, companion::FindPlaces&) {
         registry.values[{kSteamKey, "SteamPath"}] = disk.path("Steam").generic_string();
         registry.values[{"HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"}] =
             disk.path("OldSteam").generic_string();
         steamWithTheGame(disk);
         // A complete install under the older key's folder. It must stay out of the result, which
         // shows that the older key is a substitute for a missing newer one and not a further
         // place to search.
         disk.write("OldSteam/steamapps/appmanifest_1174180.acf", disk.manifest("Old"));
         disk.game("OldSteam/steamapps/common/Old");
     },
     {"Steam/steamapps/common/RDR2: steam"}},
    // The launcher's own key gone, its uninstall entry (quoted) names the folder alone.
    {"RockstarByTheUninstallEntryAlone",
     [](const Disk& disk, TableRegistry& registry, companion::FindPlaces&) {
         registry.values[{kUninstallKey, "InstallLocation"}] =
             "\"" + disk.path("Rockstar/RDR2").generic_string() + "\"";
         disk.game("Rockstar/RDR2");
     },
     {"Rockstar/RDR2: rockstar"}},
    {"RunningThroughALink",
     [](const Disk& disk, TableRegistry& registry, companion::FindPlaces& places) {
         registry.values[{kRockstarKey, "InstallFolder"}] =
             disk.path("Rockstar/RDR2").generic_string();
         disk.game("Rockstar/RDR2");
         // The target comes first and the link second. The two paths share no text beyond the
         // root, so they can be matched only by asking the file system. The expected line keeps
         // the store's spelling, not "Link". This overload throws where links aren't permitted, as
         // on Windows without the needed privilege, and the test then fails.
         fs::create_directory_symlink(disk.path("Rockstar/RDR2"), disk.path("Link"));
         places.runningFolders = {disk.path("Link")};
     },
     {"Rockstar/RDR2: rockstar running"}},
    {"RunningWithATrailingSeparator",
     [](const Disk& disk, TableRegistry& registry, companion::FindPlaces& places) {
         registry.values[{kRockstarKey, "InstallFolder"}] =
             disk.path("Rockstar/RDR2").generic_string();
         disk.game("Rockstar/RDR2");
         // A path that ends in a separator has an additional, empty last element, so it compares
         // unequal to the same path without one. Comparing the paths as they stand would list this
         // folder twice.
         places.runningFolders = {disk.path("Rockstar/RDR2/")};
     },
     {"Rockstar/RDR2: rockstar running"}},
};

class NamedInstall : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedInstall, IsFoundOnceWithEachStore) {
    Disk disk;
    TableRegistry registry;
    companion::FindPlaces places;
    // Set before `lay` runs, which may then add registry values or running folders; the pointer
    // stays valid because both objects live until the test ends.
    places.registry = &registry;
    GetParam().lay(disk, registry, places);
    EXPECT_THAT(describe(companion::findInstalls(places), disk.root()),
                ElementsAreArray(GetParam().found));
}

INSTANTIATE_TEST_SUITE_P(Stores, NamedInstall, testing::ValuesIn(kNamedCases),
                         test_support::CaseName{});

// The running games of this system are places looked at too: a game's folder is an install
// that runs, one whose folder could not be read (closed to us) adds none.
TEST(FindInstallsHere, TakeTheRunningGamesFolder) {
    Disk disk;
    disk.game("Games/RDR2");
    // The file itself doesn't matter: writing it creates the home folder that the next line takes.
    disk.write("home/.keep", "");
    const test_support::HomeFolder home(disk.path("home"));
    companion::GameFacts running;
    // The search takes no registry or folders from the test, only these facts, so they describe a
    // finished look at the system that met two running games.
    running.checked = running.wine = true;
    running.processes.resize(2);
    // This game's folder stays empty, and an empty folder must add no install, not even one for
    // the current directory.
    running.processes[0].accessDenied = true;
    running.processes[1].folder = companion::pathText(disk.path("Games/RDR2"));
    running.processes[1].readable = true;
    EXPECT_THAT(describe(companion::findInstallsHere(running), disk.root()),
                ElementsAre("Games/RDR2: running"));
    // With no running game and the bare home folder there is nothing to find. This also shows that
    // the install above came from the process's folder and from nowhere else.
    EXPECT_THAT(companion::findInstallsHere(companion::GameFacts{}), IsEmpty());
}

TEST(FindInstalls, NothingAnywhere) {
    TableRegistry registry;
    companion::FindPlaces places;
    places.registry = &registry;
    EXPECT_THAT(companion::findInstalls(places), IsEmpty());
}

// What --find prints: each install with its stores and what of ours it holds.
TEST(FindOutput, TextAndJsonSayTheSame) {
    Disk disk;
    // The default PE image carries the version 1.0.1491.50, which both outputs must show for the
    // game.
    disk.write("Game/RDR2.exe", testing_pe::peBytes({}));
    testing_pe::PeShape host;
    // Without a version resource the link date stands in, so the host's version is worded "built
    // 2019-11-06".
    host.hasResources = false;
    disk.write("Game/ScriptHookRDR2.dll", testing_pe::peBytes(host));
    // Plain text, not a PE file: the loader is still listed by its name, but the text says
    // "version unknown" and the JSON gives null.
    disk.write("Game/dinput8.dll", "loads .asi files");
    disk.game("Bare");
    // withPieces looks into the folders on disk, so every file has to be written before this call.
    const std::vector<companion::FoundInstall> found = companion::withPieces(
        {{disk.path("Game"), {companion::Store::Steam, companion::Store::Running}},
         {disk.path("Bare"), {companion::Store::Epic}}});
    EXPECT_EQ(
        companion::installsAsText(found),
        "Red Dead Redemption 2 is installed in:\n  - " + disk.path("Game").string() +
            " (Steam, running now)\n    script host: here\n    .asi loader: "
            "dinput8.dll\n    Dwindler.asi: missing\n    versions: RDR2.exe 1.0.1491.50, "
            "ScriptHookRDR2.dll built 2019-11-06, dinput8.dll (version unknown)\n  - " +
            disk.path("Bare").string() +
            " (Epic Games Store)\n    script host: missing\n    .asi loader: missing\n"
            "    Dwindler.asi: missing\nA game update stops ScriptHookRDR2 from working until "
            "the script host is updated itself: after one, get its newest version.\n");
    // What the text calls missing is "present" false for the script host and the plug-in, but a
    // null object for the loader, which has no fixed name to report. The running game is listed
    // among the stores here, while the text words it as "running now".
    EXPECT_EQ(
        companion::installsAsJson(found),
        "{\"installs\":[{\"folder\":\"" + disk.path("Game").string() +
            "\",\"stores\":[\"steam\",\"running\"],\"gameVersion\":\"1.0.1491.50\",\"scriptHost\":{"
            "\"present\":true,\"version\":\"built "
            "2019-11-06\"},\"loader\":{\"name\":\"dinput8.dll\","
            "\"version\":null},\"plugin\":{\"present\":false,\"version\":null},\"prefix\":null,"
            "\"proton\":null},{\"folder\":\"" +
            disk.path("Bare").string() +
            "\",\"stores\":[\"epic\"],\"gameVersion\":null,\"scriptHost\":{\"present\":false,"
            "\"version\":null},\"loader\":null,\"plugin\":{\"present\":false,\"version\":"
            "null},\"prefix\":null,\"proton\":null}]}\n");
    // An empty list gives a sentence of its own, without the heading or the closing advice about
    // updates.
    EXPECT_EQ(companion::installsAsText({}),
              "No install of Red Dead Redemption 2 was found: neither Steam, the Rockstar Games "
              "Launcher nor the Epic Games Store names a folder that holds RDR2.exe, and the game "
              "is not running.\n");
}

// A folder's name in the JSON: ASCII as itself, but for a quote, a backslash and a control
// byte; every other character as \uXXXX, as a surrogate pair beyond U+FFFF; a byte that starts
// no valid UTF-8 character (a name Linux holds in another encoding) as U+FFFD, and the bytes
// after it read afresh.
struct FolderJsonCase {
    const char* name;
    std::string folder;  // UTF-8, or bytes that are not
    std::string json;    // the folder as the JSON string holds it
};

void PrintTo(const FolderJsonCase& c, std::ostream* out) { *out << c.name; }

// Beyond U+FFFF the code point less 0x10000 is split in two: U+1F3AE leaves 0xF3AE, whose upper
// bits 0x3C give D83C and whose lower ten bits 0x3AE give DFAE. Each byte of a bad sequence gets
// its own U+FFFD, so the two bytes E4 B8 give two. The refused sequences would decode to something
// if taken loosely: C0 A2 to a quote, E0 80 AF to a slash, ED A0 80 to the surrogate U+D800 and F4
// 90 80 80 to 0x110000, just past the last code point.
const FolderJsonCase kFolderJsonCases[] = {
    {"Ascii", "/games/RDR2", R"(/games/RDR2)"},
    {"QuoteBackslashAndControls", "/games/\"a\\b\x01\x1F\x7F",
     R"(/games/\"a\\b\u0001\u001F\u007F)"},
    {"TwoBytes", "/games/R\u00E9 D", R"(/games/R\u00E9 D)"},
    {"ThreeBytes", "/games/\u4E2D \uFFFD \uFFFF", R"(/games/\u4E2D \uFFFD \uFFFF)"},
    {"BeyondTheBmp", "/games/\U0001F3AE RDR2", R"(/games/\uD83C\uDFAE RDR2)"},
    {"FirstAndLastBeyondTheBmp", "/games/\U00010000\U0010FFFF",
     R"(/games/\uD800\uDC00\uDBFF\uDFFF)"},
    {"LatinOneByte", "/games/R\xE9 D", R"(/games/R\uFFFD D)"},
    {"StrayContinuation", "/games/\x80x\xBFy", R"(/games/\uFFFDx\uFFFDy)"},
    {"CutShortBeforeAscii", "/games/\xF0\x9F\x8Ex", R"(/games/\uFFFD\uFFFD\uFFFDx)"},
    {"CutShortAtTheEnd", "/games/\xE4\xB8", R"(/games/\uFFFD\uFFFD)"},
    {"Overlong", "/games/\xC0\xA2\xE0\x80\xAF", R"(/games/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD)"},
    {"EncodedSurrogate", "/games/\xED\xA0\x80", R"(/games/\uFFFD\uFFFD\uFFFD)"},
    {"BeyondUnicode", "/games/\xF4\x90\x80\x80\xF8", R"(/games/\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD)"},
};

class FolderInJson : public ::testing::TestWithParam<FolderJsonCase> {};

TEST_P(FolderInJson, IsEscapedCharacterByCharacter) {
    // Built by hand without withPieces, so the folder need not exist, and every piece comes out as
    // absent or null. The folder is then the one part of the expected JSON that differs between
    // cases.
    const companion::FoundInstall found{{companion::pathFromUtf8(GetParam().folder)}, {}};
    EXPECT_EQ(companion::installsAsJson({found}),
              R"({"installs":[{"folder":")" + GetParam().json +
                  R"(","stores":[],"gameVersion":null,"scriptHost":{"present":false,)"
                  R"("version":null},"loader":null,"plugin":{"present":false,"version":null},)"
                  R"("prefix":null,"proton":null}]})"
                  "\n");
}

INSTANTIATE_TEST_SUITE_P(Names, FolderInJson, ::testing::ValuesIn(kFolderJsonCases),
                         test_support::CaseName{});

// An install as --find lists it and the window's drop-down shows it: the stores are names, and
// a game running from the folder is said by the whole line, in the language in use.
struct InstallTextCase {
    const char* name;
    companion::Language language;
    std::vector<companion::Store> stores;
    std::string text;
};

void PrintTo(const InstallTextCase& c, std::ostream* out) { *out << c.name; }

using companion::Language;
using companion::Store;
// Running sits in the list of stores but is not a store's name: it is worded in the language in
// use, while the stores keep their names. The brackets and separators belong to the language as
// well, as the Japanese case shows with its full-width ones. With an empty list the brackets go
// too.
const InstallTextCase kInstallTexts[] = {
    {"NoStore", Language::en, {}, "D:/RDR2"},
    {"Stores", Language::en, {Store::Steam, Store::Epic}, "D:/RDR2 (Steam, Epic Games Store)"},
    {"RunningAlone", Language::en, {Store::Running}, "D:/RDR2 (running now)"},
    {"RunningWithStores",
     Language::en,
     {Store::Steam, Store::Rockstar, Store::Running},
     "D:/RDR2 (Steam, Rockstar Games Launcher, running now)"},
    {"RunningInJapanese",
     Language::ja,
     {Store::Steam, Store::Epic, Store::Running},
     "D:/RDR2（Steam、Epic Games Store、実行中）"},
    {"RunningInPolish", Language::pl, {Store::Running}, "D:/RDR2 (gra jest teraz uruchomiona)"},
};

class InstallText : public ::testing::TestWithParam<InstallTextCase> {};

TEST_P(InstallText, NamesTheStoresAndTheRunningGame) {
    const companion::LanguageOfThisThread language(GetParam().language);
    EXPECT_EQ(companion::installText({"D:/RDR2", GetParam().stores}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Installs, InstallText, testing::ValuesIn(kInstallTexts),
                         test_support::CaseName{});

struct PreferredCase {
    const char* name;
    std::vector<companion::GameInstall> installs;
    // An index into `installs`, or nothing when there are no installs to choose from.
    std::optional<std::size_t> chosen;
};

void PrintTo(const PreferredCase& c, std::ostream* out) { *out << c.name; }

using companion::Store;
// Running outweighs the order of the list, and the order decides among equals: with the second and
// third both running the answer is 1, and with none running it is 0.
const PreferredCase kPreferredCases[] = {
    {"None", {}, std::nullopt},
    {"One", {{"D:/A", {Store::Epic}}}, 0},
    {"TheFirstWhenNoneRuns", {{"D:/A", {Store::Steam}}, {"E:/B", {Store::Rockstar}}}, 0},
    {"TheRunningOne",
     {{"D:/A", {Store::Steam}},
      {"E:/B", {Store::Rockstar}},
      {"F:/C", {Store::Epic, Store::Running}}},
     2},
    {"TheFirstRunningOne",
     {{"D:/A", {Store::Steam}}, {"E:/B", {Store::Running}}, {"F:/C", {Store::Running}}},
     1},
};

class PreferredInstall : public testing::TestWithParam<PreferredCase> {};

TEST_P(PreferredInstall, IsTheRunningGameElseTheFirst) {
    EXPECT_EQ(companion::preferredInstall(GetParam().installs), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Installs, PreferredInstall, testing::ValuesIn(kPreferredCases),
                         test_support::CaseName{});

TEST(StorePaths, RegistryPathsMayBeQuoted) {
    EXPECT_EQ(companion::unquotedPath("\"C:\\Games\\RDR2\""), "C:\\Games\\RDR2");
    // Blanks around an unquoted path are dropped as well.
    EXPECT_EQ(companion::unquotedPath("  C:\\Games\\RDR2 "), "C:\\Games\\RDR2");
    // A lone quote is both the first and the last character, but not a pair. Taking two characters
    // off a text of length 1 would go wrong, so it comes back unchanged.
    EXPECT_EQ(companion::unquotedPath("\""), "\"");
}

}  // namespace
