// dwindler-check: tells what the plug-in makes of a settings file, and why.
//
//   dwindler-check [--json] [--watch] [--set KEY=VALUE ...] [--fix [--yes]] [FILE]
//
// Reads Dwindler.ini in the current folder, or FILE, after writing the values given with --set
// and making the repairs --fix lists (after asking, or with --yes);
// without FILE it also checks that the current folder holds what the plug-in needs to run. Exit
// status: 0 when the plug-in uses the values in the file, 1 when it falls back to its fallback set,
// 2 on a usage error or a file that cannot be read (a missing FILE, a folder, a FIFO or a device,
// or one it may not open), or when something goes wrong that it did not foresee. A watch ends with
// 0.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "companion/install/game_find.h"
#include "companion/install/install_check.h"
#include "companion/install/plugin_install.h"
#include "companion/install/program_folder.h"
#include "companion/paths.h"
#include "companion/running/game_check.h"
#include "companion/settings/file_access.h"
#include "companion/settings/scale_reading.h"
#include "companion/settings/settings_file.h"
#include "companion/settings/settings_report.h"
#include "companion/settings/verdict.h"
#include "companion/settings/watch.h"
#include "companion/utf16.h"
#include "companion/words/messages.h"
#include "companion/words/report_output.h"
#include "companion/words/support_text.h"
#include "tools/check/console_wait.h"
#include "tools/check/fix.h"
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

// The ways to call the checker, each a list of the pieces a line may break between: an option
// with its argument is never split.
using UsageForm = std::vector<const char*>;
const UsageForm kUsageForms[] = {
    {"[--lang TAG]", "[--json]", "[--watch]", "[--set KEY=VALUE ...]", "[--fix [--yes]]", "[FILE]"},
    {"[--lang TAG]", "--find", "[--json]"},
    {"[--lang TAG]", "--install FOLDER", "| --remove FOLDER", "| --support"},
};

// "usage:" in the language in use, then each form on a line of its own, lined up after the word;
// a form wider than `width` continues under its first option.
std::string usageText(std::size_t width) {
    const std::string word = companion::say(companion::msg::help_usage);
    const std::string program = "dwindler-check";
    const std::size_t lead = companion::displayWidth(word) + 1;
    const std::size_t indent = lead + program.size() + 1;
    std::string out;
    for (const UsageForm& form : kUsageForms) {
        out += out.empty() ? word + ' ' : std::string(lead, ' ');
        out += program;
        std::size_t column = lead + program.size();
        for (const std::string piece : form) {
            if (column + 1 + piece.size() > width) {
                out += '\n';
                out.append(indent - 1, ' ');
                column = indent - 1;
            }
            out += ' ';
            out += piece;
            column += 1 + piece.size();
        }
        out += '\n';
    }
    return out;
}

// The help: the usage lines as they are typed, then each paragraph and option in the language
// in use, wrapped to the console.
std::string helpText(std::size_t width) {
    using companion::say;
    namespace msg = companion::msg;
    // Never wider than an 80-column console, piped or not: a pager or a forum post shows it so.
    width = std::min<std::size_t>(width, 79);
    // Appended piece by piece: GCC 12 warns falsely about "\n" + std::string(...) at -O3.
    std::string out = usageText(width);
    for (msg::Id paragraph : {msg::help_about, msg::help_folder, msg::help_double_click}) {
        out += '\n';
        out += companion::wrapText(say(paragraph) + '\n', width, 0);
    }
    // An option's name, and its description in a column of its own.
    constexpr std::size_t column = 14;
    auto option = [&](const char* name, msg::Id description) {
        std::string line = "  ";
        line += name;
        if (line.size() + 1 < column) {
            line.append(column - line.size(), ' ');
        } else {
            line += '\n';
            line.append(column, ' ');
        }
        line += say(description);
        line += '\n';
        out += companion::wrapText(line, width, column);
    };
    out += '\n';
    out += say(msg::help_options);
    out += '\n';
    option("--set KEY=VALUE", msg::help_set);
    option("--fix", msg::help_fix);
    option("--yes", msg::help_yes);
    option("--find", msg::help_find);
    option("--install FOLDER", msg::help_install);
    option("--remove FOLDER", msg::help_remove);
    option("--support", msg::help_support);
    option("--json", msg::help_json);
    option("--watch", msg::help_watch);
    option("--lang TAG", msg::help_lang);
    option("--version", msg::help_version);
    option("--help, -h", msg::help_help);
    out += '\n';
    out += say(msg::help_exit_status);
    out += '\n';
    auto status = [&](const char* code, msg::Id meaning) {
        std::string line = "  ";
        line += code;
        line += "  ";
        line += say(meaning);
        line += '\n';
        out += companion::wrapText(line, width, 5);
    };
    status("0", msg::help_exit_file);
    status("1", msg::help_exit_fallback);
    status("2", msg::help_exit_refused);
    status("0", msg::help_exit_watch);
    return out;
}

// Where reading the arguments stopped short: an answer of its own (--help, --version) or a
// refusal of an argument.
enum class Stop { None, Help, Version, MissingValue, UnknownOption, SecondFile };

struct Options {
    const char* language = nullptr;  // --lang's tag
    bool unknownLanguage = false;    // a --lang with no tag of ours after it
    Stop stop = Stop::None;
    const char* stoppedAt = nullptr;  // the argument refused
    bool json = false;
    bool find = false;
    bool support = false;
    int install = 0;  // where --install's FOLDER is among the arguments
    int remove = 0;   // ... and --remove's
    bool watch = false;
    bool fix = false;            // --fix: list the repairs, and make the certain ones when allowed
    bool yes = false;            // --yes: without asking
    const char* file = nullptr;  // Dwindler.ini in the current folder when none
    // --set's assignments as typed, before a stop; read once the language is chosen, so that a
    // refusal is said in it.
    std::vector<const char*> assignments;
    std::vector<companion::Setting> settings;  // --set, in the order given
};

// What the plug-in would read now from the file, with its surroundings; the report names the
// file `named`.
companion::SettingsReport reportNow(const Options& options, const std::string& named,
                                    const companion::Surroundings& around) {
    return companion::reportNow(options.file, named, around);
}

// The game folder and the running game, when the current folder's Dwindler.ini is checked.
companion::Surroundings lookAround(const Options& options) {
    return companion::lookAround(options.file != nullptr);
}

std::string formatted(const companion::SettingsReport& report, bool json) {
    return json ? companion::reportAsJson(report) : companion::reportAsText(report);
}

void show(const std::string& text) { check::writeText(stdout, text); }

// Text for a person, wrapped at words to the console's width; JSON is never wrapped.
void showText(const std::string& text) { show(companion::wrapText(text, check::textWidth())); }

void showReport(const std::string& text, bool json) { json ? show(text) : showText(text); }

// A sentence on standard error, wrapped like the report.
void showError(const std::string& sentence) {
    check::writeText(stderr,
                     companion::wrapText("dwindler-check: " + sentence + "\n", check::textWidth()));
}

// A refusal of the arguments: its sentence, then how the checker is called.
void showUsageError(const std::string& sentence) {
    showError(sentence);
    check::writeText(stderr, usageText(check::textWidth()));
}

// The watch as it runs for a player: real waits, the real file, folder and game, the local time.
class ConsoleWatch : public companion::WatchPort {
  public:
    ConsoleWatch(const Options& options, std::filesystem::path path, std::string named,
                 bool enterStops)
        : options_(options),
          path_(std::move(path)),
          named_(std::move(named)),
          enterStops_(enterStops) {}

    bool waitForStop() override { return check::waitForStopRequest(500, enterStops_); }
    companion::FileSnapshot look() override { return companion::snapshotOf(path_); }
    companion::Surroundings lookAround() override { return ::lookAround(options_); }
    std::string timeOfDay() override { return companion::localTimeOfDay(); }
    std::string report(const companion::Surroundings& around) override {
        return formatted(reportNow(options_, named_, around), options_.json);
    }
    std::string findings(const companion::Surroundings& around) override {
        return companion::surroundingsAsText(around.install, around.game);
    }
    void show(const std::string& text) override { showReport(text, options_.json); }

  private:
    const Options& options_;
    std::filesystem::path path_;
    std::string named_;
    bool enterStops_;
};

// Writes the --set values; what was done, or nothing after printing why not.
std::optional<companion::EditSummary> writeSettings(const Options& options,
                                                    const std::filesystem::path& path) {
    const companion::WriteResult result = companion::writeSettings(path, options.settings);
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

// --fix: lists the repairs and makes the certain ones after one question on a console, or at
// once with --yes; false after a write that failed. The file is at `path`, and `named` for a
// person.
bool fixSettings(const Options& options, const std::filesystem::path& path,
                 const std::string& named, const check::ConsoleFacts& facts,
                 std::optional<companion::EditSummary>& edit) {
    check::FixRequest request;
    if (!options.file) request.folder = ".";
    request.path = path;
    request.file = named;
    request.yes = options.yes;
    request.json = options.json;
    request.canAsk = facts.stdinIsConsole && facts.stdoutIsConsole;
    const Settings inUse = reportNow(options, named, {}).result;
    auto ask = [] {
        show(companion::say(companion::msg::fix_ask));
        char answer[64] = {};
        return std::string(std::fgets(answer, sizeof answer, stdin) ? answer : "");
    };
    const check::FixOutcome outcome = check::fixSettings(request, inUse, ask, showText, showError);
    if (outcome.failed) return false;
    if (outcome.made && options.json) {
        if (!edit) edit = companion::EditSummary{};
        edit->made = true;
        edit->repairs.insert(edit->repairs.end(), outcome.changes.begin(), outcome.changes.end());
    }
    return true;
}

// "cannot read other.ini: it is a folder", a whole sentence for each kind of reason.
std::string cannotReadSentence(const std::string& file, const companion::UnreadableFile& why) {
    namespace msg = companion::msg;
    switch (why.kind) {
        case companion::Unreadable::NoSuchFile:
            return companion::say(msg::check_cannot_read_no_such_file, {{"file", file}});
        case companion::Unreadable::Folder:
            return companion::say(msg::check_cannot_read_folder, {{"file", file}});
        case companion::Unreadable::NotRegularFile:
            return companion::say(msg::check_cannot_read_not_regular, {{"file", file}});
        case companion::Unreadable::Refused:
            break;
    }
    return companion::say(msg::check_cannot_read, {{"file", file}, {"reason", why.systemWords}});
}

int runCheck(const Options& options, const check::ConsoleFacts& facts) {
    const std::string shown = options.file ? options.file : "Dwindler.ini";
    // The file's characters, for a person: on Windows FILE comes in the code page, the name the
    // plug-in's lookup takes. Every look at the file, and every write, goes through the path of
    // that name, so that they reach the file the report reads.
    const std::string named = companion::utf8FromCodePage(shown);
    const std::filesystem::path path = companion::pathFromCodePage(shown);
    std::optional<companion::EditSummary> edit;
    if (!options.settings.empty()) {
        edit = writeSettings(options, path);
        if (!edit) return kRefused;
    }
    // A missing Dwindler.ini in the current folder is a finding of the report; anything else
    // that cannot be read is an error, before --fix reads it (a FIFO would block the read).
    if (const auto unreadable = companion::unreadableFile(path);
        unreadable &&
        (options.file || std::filesystem::exists(std::filesystem::symlink_status(path)))) {
        showError(cannotReadSentence(companion::printable(named), *unreadable));
        if (check::shouldWaitBeforeExit(facts, options.json)) check::waitForEnter(stdin, stdout);
        return kRefused;
    }
    if (options.fix && !fixSettings(options, path, named, facts, edit)) return kRefused;

    companion::Surroundings around = lookAround(options);
    companion::FileSnapshot seen = companion::snapshotOf(path);
    companion::SettingsReport report = reportNow(options, named, around);
    if (edit) report.edit = *edit;
    showReport(formatted(report, options.json), options.json);

    // A window that closes with the checker keeps a live verdict open instead of closing.
    const bool ownsWindow = check::shouldWaitBeforeExit(facts, options.json);
    if (!options.watch && !ownsWindow) return report.fallback ? kFallbackUsed : kFileValuesUsed;

    check::catchStopRequests();
    if (!options.json) {
        namespace msg = companion::msg;
        // Appended piece by piece: GCC 12 warns falsely about "\n" + std::string(...) at -O3.
        std::string watching = "\n";
        watching += companion::sentences(
            companion::say(msg::watch_started, {{"file", companion::printable(named)}}),
            companion::say(ownsWindow             ? msg::watch_enter_closes
                           : facts.stdinIsConsole ? msg::watch_enter_stops
                                                  : msg::watch_ctrl_c_stops));
        watching += '\n';
        showText(watching);
    }
    ConsoleWatch watch(options, path, named, facts.stdinIsConsole);
    companion::watchFile(watch, std::move(seen), std::move(around), options.json, named);
    return kFileValuesUsed;
}

// Notes where the arguments stopped being read, unless they already did.
void stopAt(Options& options, Stop stop, const char* argument) {
    if (options.stop != Stop::None) return;
    options.stop = stop;
    options.stoppedAt = argument;
}

// Reads the arguments once, with no word said: the language is chosen from them before any
// refusal is said. After a stop (--help, or an argument refused) the rest is still read for
// --lang and --json, which choose the language of what is said.
Options readArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool going = options.stop == Stop::None;
        auto value = [&]() -> const char* {
            if (i + 1 < argc) return argv[++i];
            stopAt(options, Stop::MissingValue, argument);
            return nullptr;
        };
        if (std::strcmp(argument, "--lang") == 0) {
            const char* tag = value();
            if (tag && companion::languageOfTag(tag)) {
                options.language = tag;
            } else {
                options.unknownLanguage = true;
            }
        } else if (std::strcmp(argument, "--json") == 0) {
            options.json = true;
        } else if (std::strcmp(argument, "--find") == 0) {
            options.find = true;
        } else if (std::strcmp(argument, "--support") == 0) {
            options.support = true;
        } else if (std::strcmp(argument, "--install") == 0 ||
                   std::strcmp(argument, "--remove") == 0) {
            if (value()) (argument[2] == 'i' ? options.install : options.remove) = i;
        } else if (std::strcmp(argument, "--watch") == 0) {
            options.watch = true;
        } else if (std::strcmp(argument, "--fix") == 0) {
            options.fix = true;
        } else if (std::strcmp(argument, "--yes") == 0) {
            options.yes = true;
        } else if (std::strcmp(argument, "--set") == 0) {
            if (const char* assignment = value(); assignment && going) {
                options.assignments.push_back(assignment);
            }
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            stopAt(options, Stop::Help, argument);
        } else if (std::strcmp(argument, "--version") == 0) {
            stopAt(options, Stop::Version, argument);
        } else if (argument[0] == '-' && argument[1] != '\0') {
            stopAt(options, Stop::UnknownOption, argument);
        } else if (options.file) {
            stopAt(options, Stop::SecondFile, argument);
        } else {
            options.file = argument;
        }
    }
    return options;
}

// The language named with --lang, else DWINDLER_LANG's, else the user's. JSON is always in
// English, and so is the help-request text unless --lang asks for another: most people who
// answer one read English.
companion::Language languageOf(const Options& options) {
    if (options.json || (options.support && !options.language)) return companion::Language::en;
    return companion::chooseLanguage(options.language);
}

// Says why the arguments stop where they do; its exit status.
int answerStop(const Options& options) {
    switch (options.stop) {
        case Stop::Help:
            show(helpText(check::textWidth()));
            return kFileValuesUsed;
        case Stop::Version:
            std::printf("dwindler-check %s\n", kDwindlerVersion);
            return kFileValuesUsed;
        case Stop::MissingValue:
            check::writeText(stderr, usageText(check::textWidth()));
            return kRefused;
        case Stop::UnknownOption:
            showUsageError(companion::say(companion::msg::check_unknown_option,
                                          {{"option", companion::printable(options.stoppedAt)}}));
            return kRefused;
        case Stop::SecondFile:
            showUsageError(companion::say(companion::msg::check_one_file,
                                          {{"first", companion::printable(options.file)},
                                           {"second", companion::printable(options.stoppedAt)}}));
            return kRefused;
        case Stop::None:
            break;
    }
    return kFileValuesUsed;
}

// Reads the --set assignments, in the order given; false after saying why one is refused.
bool readAssignments(Options& options) {
    for (const char* assignment : options.assignments) {
        auto parsed = companion::parseSetting(assignment);
        if (const auto* refusal = std::get_if<std::string>(&parsed)) {
            showError(companion::sentences(*refusal,
                                           companion::say(companion::msg::check_nothing_written)));
            return false;
        }
        options.settings.push_back(std::get<companion::Setting>(std::move(parsed)));
    }
    return true;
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
        showError(companion::sentences(
            change.sentence, change.needsAdministrator
                                 ? companion::say(companion::msg::check_run_as_administrator)
                                 : ""));
        return kRefused;
    }
    showText(change.sentence + "\n");
    return kFileValuesUsed;
}

// The checker's work, once the arguments are read and the language chosen.
int runOptions(const Options& options, char** argv) {
    if (options.yes && !options.fix) {
        showUsageError("--yes: " + companion::say(companion::msg::help_yes));
        return kRefused;
    }
    const bool plainCheck =
        !options.watch && !options.file && options.settings.empty() && !options.fix;
    const int actions =
        options.find + options.support + (options.install != 0) + (options.remove != 0);
    if (actions > 1 || (actions == 1 && !plainCheck) ||
        (options.json && (options.support || options.install || options.remove))) {
        showUsageError(companion::say(companion::msg::check_actions_alone));
        return kRefused;
    }
    if (options.find) return runFind(options);
    if (options.install || options.remove) return runPluginChange(options, argv);
    if (options.support) {
        std::error_code error;
        const std::string tool = std::string("dwindler-check ") + kDwindlerVersion;
        show(companion::supportTextHere(
            companion::supportFactsHere(std::filesystem::current_path(error), tool)));
        return kFileValuesUsed;
    }
    return runCheck(options, check::consoleFacts());
}

int run(int argc, char** argv) {
    Options options = readArguments(argc, argv);
    if (options.unknownLanguage) {
        companion::useLanguage(companion::chooseLanguage(nullptr));
        showUsageError(companion::say(companion::msg::check_unknown_language,
                                      {{"tags", companion::languageTags()}}));
        return kRefused;
    }
    companion::useLanguage(languageOf(options));
    // An assignment before a stop is refused before it, as the arguments are in order.
    if (!readAssignments(options)) return kRefused;
    if (options.stop != Stop::None) return answerStop(options);
    return runOptions(options, argv);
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
        showError(companion::say(companion::msg::check_unexpected_error,
                                 {{"error", companion::printable(error.what())}}));
    } catch (...) {
        showError(companion::say(companion::msg::check_unexpected));
    }
    // Keep a double-clicked window open long enough to read the sentence.
    if (check::shouldWaitBeforeExit(check::consoleFacts(), false)) {
        check::waitForEnter(stdin, stderr);
    }
    return kRefused;
}
