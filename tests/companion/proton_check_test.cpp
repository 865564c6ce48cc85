// Will Proton load the game folder's loader: the launch options as players type and paste them,
// the prefix's registry, and the one sentence each verdict gives, with its exact fix.
#include "companion/install/proton_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/home_folder.h"
#include "tests/support/temp_folder.h"

namespace {

using companion::LaunchOverride;

// The line that results when there is nothing of the player's to keep. Rows compare it whole, so
// its quotes, its spaces and %command% all count. It is also an input: right as it stands for
// dinput8.dll, and naming the wrong DLL for version.dll.
constexpr char kPlain[] = "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%";

// One row: options and loader go into judgeLaunchOptions, and the other three members are what has
// to come out.
struct LaunchCase {
    const char* name;
    std::string options;
    // The file name with its .dll, although an override names the DLL without it. Two rows pass
    // version.dll instead of dinput8.dll, which proves that the judged name comes from this
    // argument.
    std::string loader;
    LaunchOverride override;
    // The whole text for the Launch Options box. For a Native verdict it equals the options byte
    // for byte, whatever quoting the player used; otherwise it holds the repaired override
    // together with the player's other words.
    std::string fixed;
    // What the player wrote wrongly, ready to be quoted in a sentence: the name with its suffix,
    // the other DLLs joined by a comma and a blank, or the load order. An empty order is shown as
    // two quote characters, so that the sentence has something to point at. It stays empty for the
    // remaining verdicts.
    std::string written;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LaunchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* out) { *out << c.name; }

class LaunchOptions : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchOptions, VerdictAndTheTextToSet) {
    const LaunchCase& c = GetParam();
    const companion::LaunchOptionsVerdict verdict =
        companion::judgeLaunchOptions(c.options, c.loader);
    // The three expectations do not stop the test, so a failing row shows the verdict, the text to
    // set and the quoted part together.
    EXPECT_EQ(verdict.override, c.override);
    EXPECT_EQ(verdict.fixed, c.fixed);
    EXPECT_EQ(verdict.written, c.written);
}

// Fixes keep the player's words. An entry for another DLL stays and ours is appended, so "dxgi=n"
// becomes "dxgi=n;dinput8=n,b". An entry shared with another DLL is split: "dxgi,dinput8=b,n"
// becomes "dxgi=b,n;dinput8=n,b", which leaves dxgi its order. Without %command%, the words after
// the override are taken as game arguments, so %command% goes in front of them. DLL names match in
// either case, but only whole: dinput is not dinput8, and XWINEDLLOVERRIDES is not the variable.
INSTANTIATE_TEST_SUITE_P(
    Typed, LaunchOptions,
    ::testing::Values(
        LaunchCase{"Right", kPlain, "dinput8.dll", LaunchOverride::Native, kPlain, ""},
        LaunchCase{"NativeBuiltinWords", "WINEDLLOVERRIDES=\"dinput8=native,builtin\" %command%",
                   "dinput8.dll", LaunchOverride::Native,
                   "WINEDLLOVERRIDES=\"dinput8=native,builtin\" %command%", ""},
        LaunchCase{"NativeOnlyUnquoted", "WINEDLLOVERRIDES=dinput8=n %command% -fullscreen",
                   "dinput8.dll", LaunchOverride::Native,
                   "WINEDLLOVERRIDES=dinput8=n %command% -fullscreen", ""},
        LaunchCase{"AmongOthersInOneEntry",
                   "PROTON_LOG=1 WINEDLLOVERRIDES='dxgi,DINPUT8=n,b' %command%", "dinput8.dll",
                   LaunchOverride::Native,
                   "PROTON_LOG=1 WINEDLLOVERRIDES='dxgi,DINPUT8=n,b' %command%", ""},
        LaunchCase{"Absent", "", "dinput8.dll", LaunchOverride::NotSet, kPlain, ""},
        LaunchCase{"OnlyBlanks", "  ", "dinput8.dll", LaunchOverride::NotSet, kPlain, ""},
        LaunchCase{"MergedWithCommand", "PROTON_NO_ESYNC=1 %command% -vulkan", "dinput8.dll",
                   LaunchOverride::NotSet,
                   "WINEDLLOVERRIDES=\"dinput8=n,b\" PROTON_NO_ESYNC=1 %command% -vulkan", ""},
        LaunchCase{"MergedWithGameArguments", "-vulkan -fullscreen", "dinput8.dll",
                   LaunchOverride::NotSet,
                   "WINEDLLOVERRIDES=\"dinput8=n,b\" %command% -vulkan -fullscreen", ""},
        LaunchCase{"NotAtTheStartOfAWord", "XWINEDLLOVERRIDES=\"dinput8=n,b\" %command%",
                   "dinput8.dll", LaunchOverride::NotSet,
                   "WINEDLLOVERRIDES=\"dinput8=n,b\" XWINEDLLOVERRIDES=\"dinput8=n,b\" %command%",
                   ""},
        LaunchCase{"CurlyQuotes", "WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D %command%",
                   "dinput8.dll", LaunchOverride::CurlyQuotes, kPlain, ""},
        LaunchCase{"CurlyQuotesAndNoCommand", "WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D",
                   "dinput8.dll", LaunchOverride::CurlyQuotes, kPlain, ""},
        LaunchCase{"NoCommand", "WINEDLLOVERRIDES=\"dinput8=n,b\"", "dinput8.dll",
                   LaunchOverride::NoCommand, kPlain, ""},
        // The quote left open and no %command%: the fix closes it.
        LaunchCase{"NoCommandQuoteLeftOpen", "WINEDLLOVERRIDES=\"dinput8=n,b", "dinput8.dll",
                   LaunchOverride::NoCommand, kPlain, ""},
        LaunchCase{"NoCommandBeforeArguments", "WINEDLLOVERRIDES=\"dinput8=n,b\" -vulkan",
                   "dinput8.dll", LaunchOverride::NoCommand,
                   "WINEDLLOVERRIDES=\"dinput8=n,b\" %command% -vulkan", ""},
        LaunchCase{"DllSuffix", "WINEDLLOVERRIDES=\"dinput8.dll=n,b\" %command%", "dinput8.dll",
                   LaunchOverride::DllSuffix, kPlain, "dinput8.dll"},
        LaunchCase{"OtherDll", "WINEDLLOVERRIDES=\"dxgi=n\" %command%", "dinput8.dll",
                   LaunchOverride::OtherDll, "WINEDLLOVERRIDES=\"dxgi=n;dinput8=n,b\" %command%",
                   "dxgi"},
        LaunchCase{"NearlyTheName", "WINEDLLOVERRIDES=\"dinput=n,b;d3d11=n\" %command%",
                   "dinput8.dll", LaunchOverride::OtherDll,
                   "WINEDLLOVERRIDES=\"dinput=n,b;d3d11=n;dinput8=n,b\" %command%",
                   "dinput, d3d11"},
        LaunchCase{"BuiltinFirst", "WINEDLLOVERRIDES=\"dxgi,dinput8=b,n\" %command%", "dinput8.dll",
                   LaunchOverride::NotNative, "WINEDLLOVERRIDES=\"dxgi=b,n;dinput8=n,b\" %command%",
                   "b,n"},
        LaunchCase{"Disabled", "WINEDLLOVERRIDES=\"dinput8=\" %command%", "dinput8.dll",
                   LaunchOverride::NotNative, kPlain, "\"\""},
        LaunchCase{"AnotherLoaderNamed", kPlain, "version.dll", LaunchOverride::OtherDll,
                   "WINEDLLOVERRIDES=\"dinput8=n,b;version=n,b\" %command%", "dinput8"},
        LaunchCase{"AnotherLoaderRight", "WINEDLLOVERRIDES=\"version=n,b\" %command%",
                   "version.dll", LaunchOverride::Native,
                   "WINEDLLOVERRIDES=\"version=n,b\" %command%", ""}),
    test_support::CaseName());

struct RegistryCase {
    const char* name;
    // The text of a user.reg, not a path to one, so these rows need no disk and their line ends
    // reach the reader exactly as written.
    std::string userReg;
    bool native;
};

void PrintTo(const RegistryCase& c, std::ostream* out) { *out << c.name; }

class UserReg : public ::testing::TestWithParam<RegistryCase> {};

// The loader is passed with its .dll, while the registry values in the rows are named without it,
// so the function has to drop the suffix before it compares.
TEST_P(UserReg, TellsWhetherTheLoaderIsNative) {
    EXPECT_EQ(companion::userRegMakesNative(GetParam().userReg, "dinput8.dll"), GetParam().native);
}

// Four backslashes here are two in the text, the way the registry file escapes a key separator.
// The comment lines and blank lines give the reader something to pass over before the first
// section. It is a std::string because the rows append literals with +, which two bare literals do
// not allow.
const std::string kRegistryHead =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win64\n\n";

// A true row needs three things at once: the DllOverrides section, a value with exactly the
// loader's name in either case, and data that puts native first. The first row has another value
// before the right one and another section after it, so the reader may stop at neither. Most of
// the false rows break just one of the three: the section, the name (dinput8x) or the data.
INSTANTIATE_TEST_SUITE_P(
    Files, UserReg,
    ::testing::Values(
        RegistryCase{"NativeBuiltin",
                     kRegistryHead +
                         "[Software\\\\Wine\\\\DllOverrides] 1700000000\n#time=1da\n"
                         "\"atl\"=\"native,builtin\"\n\"dinput8\"=\"native,builtin\"\n\n"
                         "[Software\\\\Wine\\\\Fonts] 1700000000\n",
                     true},
        RegistryCase{"NativeWithWindowsLineEnds",
                     kRegistryHead + "[Software\\\\Wine\\\\DllOverrides] 1700000000\r\n"
                                     "\"DInput8\"=\"native\"\r\n",
                     true},
        RegistryCase{"Without",
                     kRegistryHead + "[Software\\\\Wine\\\\DllOverrides] 1700000000\n"
                                     "\"atl\"=\"native,builtin\"\n",
                     false},
        RegistryCase{"Builtin",
                     kRegistryHead + "[Software\\\\Wine\\\\DllOverrides] 1700000000\n"
                                     "\"dinput8\"=\"builtin\"\n",
                     false},
        RegistryCase{"InAnotherSection",
                     kRegistryHead + "[Software\\\\Wine\\\\AppDefaults] 1700000000\n"
                                     "\"dinput8\"=\"native,builtin\"\n",
                     false},
        RegistryCase{"AnotherValueStartingSo",
                     kRegistryHead + "[Software\\\\Wine\\\\DllOverrides] 1\n"
                                     "\"dinput8x\"=\"native\"\n",
                     false},
        // A value whose quote is never closed (a file cut short) is no override.
        RegistryCase{"ValueCutShort",
                     kRegistryHead + "[Software\\\\Wine\\\\DllOverrides] 1\n"
                                     "\"dinput8\"=\"native",
                     false},
        RegistryCase{"Empty", "", false}),
    test_support::CaseName());

// The sentence each verdict says, whole, and whether it is the good one.
struct VerdictCase {
    const char* name;
    // No value means that no launch options are known, and then the registry alone decides.
    std::optional<std::string> launchOptions;
    // No value means there is no registry to read, while an empty string is a registry that sets
    // nothing. With no override in the launch options either, both end in proton-not-set.
    std::optional<std::string> userReg;
    bool loaded;
    const char* code;
    // Compared in full, so a changed word, quote or blank in a sentence has to be changed here
    // too.
    std::string text;
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class ProtonVerdict : public ::testing::TestWithParam<VerdictCase> {};

// The facts are filled in by hand, so this covers the choice of verdict and its wording alone;
// finding the facts on disk is left to ProtonVerdictHere below.
TEST_P(ProtonVerdict, SaysOneSentenceWithTheFix) {
    const VerdictCase& c = GetParam();
    // No loader name is set here, yet each expected sentence speaks of dinput8.dll.
    companion::ProtonFacts facts;
    facts.launchOptions = c.launchOptions;
    facts.userReg = c.userReg;
    // Set even in rows without a registry. It may show up only in the proton-loaded-prefix
    // sentence, which names the file that made the DLL native.
    facts.userRegPath = "/home/deck/pfx/user.reg";
    const companion::ProtonVerdict verdict = companion::judgeProton(facts);
    EXPECT_EQ(verdict.loaded, c.loaded);
    EXPECT_EQ(verdict.finding.code, c.code);
    EXPECT_EQ(verdict.finding.text, c.text);
}

// The least that makes dinput8 native: the section on the very first line, with no file head
// before it.
const std::string kOverrides =
    "[Software\\\\Wine\\\\DllOverrides] 1\n\"dinput8\"=\"native,builtin\"\n";
// The blank at the start parts it from the verdict's sentence, and the colon and blank at the end
// lead into the text to set, which each failing row appends. A good verdict has no such part.
const std::string kFix =
    " In Steam, right-click the game in the Library, choose Properties, and under General set "
    "Launch Options to: ";

// The rows fix which source wins. Launch options that set dinput8 decide, even against the
// registry: "dinput8=b" fails although user.reg says native,builtin. Launch options that set
// nothing usable leave the decision to the registry, so curly quotes are no problem when the
// prefix makes the DLL native, and are reported when there is no registry.
INSTANTIATE_TEST_SUITE_P(
    Facts, ProtonVerdict,
    ::testing::Values(
        VerdictCase{"LaunchOptionsRight", kPlain, std::nullopt, true,
                    "proton-loaded-launch-options",
                    "Proton loads the game folder's dinput8.dll: the game's launch options in "
                    "Steam make it native (WINEDLLOVERRIDES=\"dinput8=n,b\" %command%)."},
        VerdictCase{"UserRegRight", std::nullopt, kOverrides, true, "proton-loaded-prefix",
                    "Proton loads the game folder's dinput8.dll: the game's Wine prefix makes it "
                    "native (/home/deck/pfx/user.reg)."},
        VerdictCase{"UserRegRightDespiteCurlyQuotes",
                    "WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D %command%", kOverrides, true,
                    "proton-loaded-prefix",
                    "Proton loads the game folder's dinput8.dll: the game's Wine prefix makes it "
                    "native (/home/deck/pfx/user.reg)."},
        VerdictCase{"Neither", std::nullopt, "", false, "proton-not-set",
                    "Proton may load its own dinput8.dll instead of the game folder's, and then "
                    "neither the script host nor Dwindler.asi starts: nothing makes it native." +
                        kFix + kPlain},
        VerdictCase{"MergedWithOthers", std::string("-vulkan"), std::nullopt, false,
                    "proton-not-set",
                    "Proton may load its own dinput8.dll instead of the game folder's, and then "
                    "neither the script host nor Dwindler.asi starts: nothing makes it native." +
                        kFix + "WINEDLLOVERRIDES=\"dinput8=n,b\" %command% -vulkan"},
        VerdictCase{"CurlyQuotes", "WINEDLLOVERRIDES=\u201Cdinput8=n,b\u201D %command%",
                    std::nullopt, false, "proton-curly-quotes",
                    "The game's launch options in Steam hold curly quotes (\u201C or \u201D), "
                    "which Steam does not read as quotes, so Proton does not load the game "
                    "folder's dinput8.dll." +
                        kFix + kPlain},
        VerdictCase{"NoCommand", std::string("WINEDLLOVERRIDES=\"dinput8=n,b\""), std::nullopt,
                    false, "proton-no-command",
                    "The game's launch options in Steam set WINEDLLOVERRIDES without %command%, "
                    "so Steam passes them to the game as arguments and Proton does not load the "
                    "game folder's dinput8.dll." +
                        kFix + kPlain},
        VerdictCase{"DllSuffix", std::string("WINEDLLOVERRIDES=\"dinput8.dll=n,b\" %command%"),
                    std::nullopt, false, "proton-dll-suffix",
                    "The game's launch options in Steam name dinput8.dll in WINEDLLOVERRIDES; "
                    "Wine's overrides name a DLL without .dll (dinput8), so Proton does not load "
                    "the game folder's dinput8.dll." +
                        kFix + kPlain},
        VerdictCase{"OtherDll", std::string("WINEDLLOVERRIDES=\"dxgi=n\" %command%"), std::nullopt,
                    false, "proton-other-dll",
                    "The game's launch options in Steam set WINEDLLOVERRIDES for dxgi but not for "
                    "dinput8, so Proton does not load the game folder's dinput8.dll." +
                        kFix + "WINEDLLOVERRIDES=\"dxgi=n;dinput8=n,b\" %command%"},
        VerdictCase{"BuiltinInLaunchOptionsBeatsUserReg",
                    std::string("WINEDLLOVERRIDES=\"dinput8=b\" %command%"), kOverrides, false,
                    "proton-not-native",
                    "The game's launch options in Steam set dinput8 to b in WINEDLLOVERRIDES, "
                    "which puts Proton's own DLL first or none at all, so Proton does not load "
                    "the game folder's dinput8.dll." +
                        kFix + kPlain}),
    test_support::CaseName());

// The verdict on the install Steam for Linux runs, found in the home: before the game first
// started there is no prefix to read, and only the launch options count; the prefix's registry
// is read once Steam made it.
TEST(ProtonVerdictHere, ReadsThePrefixOnlyWhenThereIsOne) {
    namespace fs = std::filesystem;
    // It has to outlive the whole test: game below is a reference obtained from it, and the prefix
    // is created under its steamapps folder.
    const test_support::SteamLinuxHome home;
    const fs::path& game = home.game();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before anything looks for it.
    std::ofstream(game / "dinput8.dll") << "MZ";
    // Each call builds a new report from the disk as it is then, so nothing from the first call
    // can show up in the second.
    auto verdict = [&] {
        companion::InstallReport install = companion::checkInstall(game);
        install.problems.clear();  // the script host and the plug-in, missing here
        install.notes.clear();
        // Called after the clearing, so the returned pair holds just what this call adds: a
        // failing verdict among the problems, a good one among the notes.
        companion::addProtonVerdict(install, game);
        return std::pair{install.problems, install.notes};
    };
    // Another prefix's registry in the folder the checker runs from is not the game's.
    std::ofstream(fs::current_path() / "user.reg")
        << kRegistryHead
        << "[Software\\\\Wine\\\\DllOverrides] 1\n\"dinput8\"=\"native,builtin\"\n";
    // There is no prefix yet. An empty prefix path joined with "user.reg" would be the relative
    // name "user.reg", and would open the file just written to the current folder. That one makes
    // dinput8 native, so the mistake would turn this problem into a note.
    const auto [problems, notes] = verdict();
    EXPECT_EQ(problems,
              (std::vector<companion::Finding>{
                  {"proton-not-set",
                   "Proton may load its own dinput8.dll instead of the game folder's, and "
                   "then neither the script host nor Dwindler.asi starts: nothing makes "
                   "it native. In Steam, right-click the game in the Library, choose "
                   "Properties, and under General set Launch Options to: "
                   "WINEDLLOVERRIDES=\"dinput8=n,b\" %command%"}}));
    // A verdict goes into one list only, so a problem must not leave a note beside it.
    EXPECT_TRUE(notes.empty());

    // Proton's layout: a prefix lies under compatdata in the steamapps folder that holds the game,
    // and its registry files lie in pfx.
    const fs::path prefix = home.steamapps() / "compatdata/1174180/pfx";
    fs::create_directories(prefix);
    // Closed at the end of the statement too, so the next check reads a complete file.
    std::ofstream(prefix / "user.reg") << kRegistryHead
                                       << "[Software\\\\Wine\\\\DllOverrides] 1\n"
                                          "\"dinput8\"=\"native,builtin\"\n";
    // Only the prefix was added since the first call, so the change from problem to note can come
    // from nothing else.
    const auto [problemsWithPrefix, notesWithPrefix] = verdict();
    EXPECT_TRUE(problemsWithPrefix.empty());
    // The path in the sentence is the prefix's own user.reg, which also proves that the file in
    // the current folder was not the one read.
    EXPECT_EQ(notesWithPrefix, (std::vector<companion::Finding>{
                                   {"proton-loaded-prefix",
                                    "Proton loads the game folder's dinput8.dll: the game's Wine "
                                    "prefix makes it native (" +
                                        (prefix / "user.reg").string() + ")."}}));
}

}  // namespace
