// dwindler-check: tells what the plug-in makes of a settings file, and why.
//
//   dwindler-check [--json] [--watch] [--set KEY=VALUE ...] [FILE]
//
// Reads Dwindler.ini in the current folder, or FILE, after writing the values given with --set;
// without FILE it also checks that the current folder holds what the plug-in needs to run. Exit
// status: 0 when the plug-in uses the values in the file, 1 when it falls back to its fallback set,
// 2 on a usage error or a file that cannot be read (a missing FILE, a folder, a FIFO or a device,
// or one it may not open), or when something goes wrong that it did not foresee. A watch ends with
// 0.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "companion/file_access.h"
#include "companion/game_check.h"
#include "companion/game_find.h"
#include "companion/install_check.h"
#include "companion/plugin_install.h"
#include "companion/program_folder.h"
#include "companion/report_output.h"
#include "companion/scale_reading.h"
#include "companion/settings_file.h"
#include "companion/settings_report.h"
#include "companion/support_text.h"
#include "companion/verdict.h"
#include "companion/watch.h"
#include "tools/check/console_wait.h"
#include "version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace {

// The exit statuses, as --help lists them.
enum ExitStatus : int {
    kFileValuesUsed = 0,  // also the end of a watch, and --help and --version
    kFallbackUsed = 1,
    kRefused = 2,  // a usage error, a file that cannot be read, a --set refused or not written,
                   // or something that went wrong unforeseen
};

constexpr char kUsage[] =
    "usage: dwindler-check [--json] [--watch] [--set KEY=VALUE ...] [FILE]\n"
    "       dwindler-check --find [--json]\n"
    "       dwindler-check --install FOLDER | --remove FOLDER | --support\n";

constexpr char kHelp[] =
    "usage: dwindler-check [--json] [--watch] [--set KEY=VALUE ...] [FILE]\n"
    "       dwindler-check --find [--json]\n"
    "       dwindler-check --install FOLDER | --remove FOLDER | --support\n"
    "\n"
    "Tells what the Dwindler plug-in, which sizes the game's characters (peds) by kind, makes\n"
    "of its settings file, and why: the %s values it uses, whether they come from the file or\n"
    "from the fallback set, the text read for each key, and a plain-language diagnosis of\n"
    "anything it would misread.\n"
    "\n"
    "Without FILE it reads Dwindler.ini in the current folder, as the plug-in does, and also\n"
    "checks that the folder holds the game, the script host, an .asi loader and Dwindler.asi,\n"
    "and, on Windows, whether the running game has loaded them. Run it in the game folder;\n"
    "run anywhere else, it names the game folders that the stores know.\n"
    "\n"
    "Started with a double-click, it then watches the file: save it, and the new verdict\n"
    "appears, as the plug-in reads the file every two seconds.\n"
    "\n"
    "Options:\n"
    "  --set KEY=VALUE\n"
    "              write the value to the file first, changing nothing else in it, then report\n"
    "              (PedScaleMale=0.8, Enabled=false; repeat for more keys). A value the plug-in\n"
    "              would misread is refused; a missing file is made with every key\n"
    "  --find      list the game's installs that Steam, the Rockstar Games Launcher and the\n"
    "              Epic Games Store name, and the running game's folder, with what of the\n"
    "              plug-in and the script host each holds\n"
    "  --install FOLDER\n"
    "              copy Dwindler.asi from beside dwindler-check into the game folder FOLDER,\n"
    "              replacing an older one, and Dwindler.ini too where FOLDER has none (a\n"
    "              player's Dwindler.ini is never overwritten); refused while the game runs\n"
    "              with the plug-in loaded\n"
    "  --remove FOLDER\n"
    "              delete Dwindler.asi from the game folder FOLDER, keeping its Dwindler.ini\n"
    "  --support   print one block of text to paste into a help request: versions, stores,\n"
    "              loaders, the running game, the values and the diagnosis, with the\n"
    "              profile folder shown as %%USERPROFILE%%\n"
    "  --json      print the report as one JSON object\n"
    "  --watch     after the report, look at the file twice a second, and at the folder and\n"
    "              the running game every two seconds, and report each change (with --json:\n"
    "              one JSON object a line); Ctrl-C, or Enter, ends it\n"
    "  --version   print the version and exit\n"
    "  --help, -h  print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the plug-in uses the values in the file\n"
    "  1  the plug-in uses its fallback set (no file, or a scale it cannot read)\n"
    "  2  a usage error, a FILE named that does not exist, a file that cannot be read (a\n"
    "     folder, a FIFO, a device, ...), a --set that was refused or could not be written,\n"
    "     or an --install or --remove that was refused or failed\n"
    "  0  after a watch\n";

struct Options {
    bool json = false;
    bool find = false;
    bool support = false;
    int install = 0;  // where --install's FOLDER is among the arguments
    int remove = 0;   // ... and --remove's
    bool watch = false;
    const char* file = nullptr;                // Dwindler.ini in the current folder when none
    std::vector<companion::Setting> settings;  // --set, in the order given
};

// What the plug-in would read now from the file, with its surroundings.
companion::SettingsReport reportNow(const Options& options, const std::string& shown,
                                    const companion::Surroundings& around) {
    return companion::reportNow(options.file, shown, around);
}

// The game folder and the running game, when the current folder's Dwindler.ini is checked.
companion::Surroundings lookAround(const Options& options) {
    return companion::lookAround(options.file != nullptr);
}

std::string formatted(const companion::SettingsReport& report, bool json) {
    return json ? companion::reportAsJson(report) : companion::reportAsText(report);
}

void show(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Text for a person, wrapped at words to the console's width; JSON is never wrapped.
void showText(const std::string& text) { show(companion::wrapText(text, check::textWidth())); }

void showReport(const std::string& text, bool json) { json ? show(text) : showText(text); }

// A sentence on standard error, wrapped like the report.
void showError(const std::string& sentence) {
    const std::string text =
        companion::wrapText("dwindler-check: " + sentence + "\n", check::textWidth());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The watch as it runs for a player: real waits, the real file, folder and game, the local time.
class ConsoleWatch : public companion::WatchPort {
  public:
    ConsoleWatch(const Options& options, std::string shown, bool enterStops)
        : options_(options), shown_(std::move(shown)), enterStops_(enterStops) {}

    bool waitForStop() override { return check::waitForStopRequest(500, enterStops_); }
    companion::FileSnapshot look() override { return companion::snapshotOf(shown_); }
    companion::Surroundings lookAround() override { return ::lookAround(options_); }
    std::string timeOfDay() override { return companion::localTimeOfDay(); }
    std::string report(const companion::Surroundings& around) override {
        return formatted(reportNow(options_, shown_, around), options_.json);
    }
    std::string findings(const companion::Surroundings& around) override {
        return companion::surroundingsAsText(around.install, around.game);
    }
    void show(const std::string& text) override { showReport(text, options_.json); }

  private:
    const Options& options_;
    std::string shown_;
    bool enterStops_;
};

// Writes the --set values; what was done, or nothing after printing why not.
std::optional<companion::EditSummary> writeSettings(const Options& options,
                                                    const std::string& shown) {
    const companion::WriteResult result = companion::writeSettings(shown, options.settings);
    if (!result.written) {
        showError(result.problem);
        return std::nullopt;
    }
    companion::EditSummary edit;
    edit.made = true;
    edit.created = result.created;
    edit.changed = result.changed;
    for (const companion::Setting& setting : options.settings) {
        edit.set.push_back(std::string(setting.key) + "=" + setting.text());
    }
    edit.repairs = result.repairs;
    return edit;
}

int runCheck(const Options& options, const check::ConsoleFacts& facts) {
    const std::string shown = options.file ? options.file : "Dwindler.ini";
    std::optional<companion::EditSummary> edit;
    if (!options.settings.empty()) {
        edit = writeSettings(options, shown);
        if (!edit) return kRefused;
    }
    // A missing Dwindler.ini in the current folder is a finding of the report; anything else
    // that cannot be read is an error.
    if (const auto reason = companion::unreadableReason(shown);
        reason &&
        (options.file || std::filesystem::exists(std::filesystem::symlink_status(shown)))) {
        showError("cannot read " + shown + ": " + *reason);
        if (check::shouldWaitBeforeExit(facts, options.json)) check::waitForEnter(stdin, stdout);
        return kRefused;
    }

    companion::Surroundings around = lookAround(options);
    companion::FileSnapshot seen = companion::snapshotOf(shown);
    companion::SettingsReport report = reportNow(options, shown, around);
    if (edit) report.edit = *edit;
    showReport(formatted(report, options.json), options.json);

    // A window that closes with the checker keeps a live verdict open instead of closing.
    const bool ownsWindow = check::shouldWaitBeforeExit(facts, options.json);
    if (!options.watch && !ownsWindow) return report.fallback ? kFallbackUsed : kFileValuesUsed;

    check::catchStopRequests();
    if (!options.json) {
        showText("\nWatching " + shown +
                 ": save it and the new verdict appears here, as the plug-in reads it every two "
                 "seconds. " +
                 (ownsWindow             ? "Press Enter to close.\n"
                  : facts.stdinIsConsole ? "Press Enter or Ctrl-C to stop.\n"
                                         : "Press Ctrl-C to stop.\n"));
    }
    ConsoleWatch watch(options, shown, facts.stdinIsConsole);
    companion::watchFile(watch, std::move(seen), std::move(around), options.json, shown);
    return kFileValuesUsed;
}

// Reads the arguments; nothing when they are not understood (or were an answer of their own,
// such as --help), with `status` set to the exit status.
std::optional<Options> parseArguments(int argc, char** argv, int& status) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(argv[i], "--find") == 0) {
            options.find = true;
        } else if (std::strcmp(argv[i], "--support") == 0) {
            options.support = true;
        } else if (std::strcmp(argv[i], "--install") == 0 ||
                   std::strcmp(argv[i], "--remove") == 0) {
            if (i + 1 == argc) {
                std::fputs(kUsage, stderr);
                status = kRefused;
                return std::nullopt;
            }
            (argv[i][2] == 'i' ? options.install : options.remove) = i + 1;
            ++i;
        } else if (std::strcmp(argv[i], "--watch") == 0) {
            options.watch = true;
        } else if (std::strcmp(argv[i], "--set") == 0) {
            if (i + 1 == argc) {
                std::fputs(kUsage, stderr);
                status = kRefused;
                return std::nullopt;
            }
            auto parsed = companion::parseSetting(argv[++i]);
            if (const auto* refusal = std::get_if<std::string>(&parsed)) {
                showError(*refusal + " Nothing was written.");
                status = kRefused;
                return std::nullopt;
            }
            options.settings.push_back(std::get<companion::Setting>(std::move(parsed)));
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(kHelp, companion::keyCountWord());
            status = kFileValuesUsed;
            return std::nullopt;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("dwindler-check %s\n", kDwindlerVersion);
            status = kFileValuesUsed;
            return std::nullopt;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::fprintf(stderr, "dwindler-check: unknown option %s\n%s", argv[i], kUsage);
            status = kRefused;
            return std::nullopt;
        } else if (options.file) {
            std::fprintf(stderr, "dwindler-check: one FILE at most, not %s and %s\n%s",
                         options.file, argv[i], kUsage);
            status = kRefused;
            return std::nullopt;
        } else {
            options.file = argv[i];
        }
    }
    return options;
}

// The installs found, for --find.
int runFind(const Options& options) {
    const std::vector<companion::FoundInstall> installs =
        companion::withPieces(companion::findInstallsHere());
    if (options.json) {
        show(companion::installsAsJson(installs));
    } else {
        showText(companion::installsAsText(installs));
    }
    return kFileValuesUsed;
}

// An argument that names a folder, as the system gave it: on Windows from the UTF-16 command
// line, as the narrow one lacks the letters outside the code page.
std::filesystem::path argumentPath(char** argv, int index) {
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::filesystem::path path = wide && index < count ? std::filesystem::path(wide[index])
                                                       : std::filesystem::path(argv[index]);
    if (wide) LocalFree(wide);
    return path;
#else
    return argv[index];
#endif
}

// --install and --remove: one sentence, on standard output when done, else on standard error.
int runPluginChange(const Options& options, char** argv) {
    const bool installing = options.install != 0;
    const std::filesystem::path folder =
        argumentPath(argv, installing ? options.install : options.remove);
    const companion::GameReport running = companion::runningGameFor(folder);
    const companion::PluginChange change =
        installing ? companion::installPlugin(companion::programFolder(), folder, running)
                   : companion::removePlugin(folder, false, running);
    if (!change.done) {
        showError(change.sentence +
                  (change.needsAdministrator
                       ? " Run the same command in a Command Prompt started with Run as "
                         "administrator."
                       : ""));
        return kRefused;
    }
    showText(change.sentence + "\n");
    return kFileValuesUsed;
}

int run(int argc, char** argv) {
    int status = kFileValuesUsed;
    const std::optional<Options> options = parseArguments(argc, argv, status);
    if (!options) return status;
    const bool plainCheck = !options->watch && !options->file && options->settings.empty();
    const int actions =
        options->find + options->support + (options->install != 0) + (options->remove != 0);
    if (actions > 1 || (actions == 1 && !plainCheck) ||
        (options->json && (options->support || options->install || options->remove))) {
        std::fprintf(stderr,
                     "dwindler-check: --find goes with --json alone, and --install, --remove "
                     "and --support with nothing else\n%s",
                     kUsage);
        return kRefused;
    }
    if (options->find) return runFind(*options);
    if (options->install || options->remove) return runPluginChange(*options, argv);
    if (options->support) {
        std::error_code error;
        const std::string tool = std::string("dwindler-check ") + kDwindlerVersion;
        show(companion::supportTextHere(
            companion::supportFactsHere(std::filesystem::current_path(error), tool)));
        return kFileValuesUsed;
    }
    return runCheck(*options, check::consoleFacts());
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as the native build prints
#endif
    // Whatever escapes ends in one sentence and exit status 2, never in a window that vanishes.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "dwindler-check: something went wrong that it did not expect (%s). Please "
                     "report it, with this sentence, to the Dwindler developers.\n",
                     error.what());
    } catch (...) {
        std::fprintf(stderr,
                     "dwindler-check: something went wrong that it did not expect. Please report "
                     "it, with this sentence, to the Dwindler developers.\n");
    }
    // Keep a double-clicked window open long enough to read the sentence.
    if (check::shouldWaitBeforeExit(check::consoleFacts(), false)) {
        check::waitForEnter(stdin, stderr);
    }
    return kRefused;
}
