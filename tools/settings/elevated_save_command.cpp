/*
 * Holds both ends of a save done by an elevated copy. elevatedSaveArguments() turns the path and
 * values into a command line; asksElevatedSave() and parseElevatedSave() turn such arguments back
 * into a SaveRequest, which saveAsAsked() checks and writes. The outcome travels back as a number
 * from saveStatus(), and elevatedSaveSentence() puts it into words. Arguments go one way and the
 * status the other, so a change to either form has to be made at both ends.
 */
#include "tools/settings/elevated_save_command.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "companion/command_line.h"
#include "companion/install/game_find.h"
#include "companion/install/install_check.h"
#include "companion/paths.h"
#include "companion/words/messages.h"
#include "settings.h"

namespace settings_window {

namespace fs = std::filesystem;
namespace msg = companion::msg;

namespace {

// KEY=VALUE as the plug-in reads it; a scale keeps the text given ("1.0"), which reads back as
// the same value.
std::optional<companion::Setting> settingOf(const std::string& assignment) {
    auto parsed = companion::parseSetting(assignment);
    auto* setting = std::get_if<companion::Setting>(&parsed);
    if (!setting) return std::nullopt;
    if (!setting->isEnabled()) {
        const std::string value = assignment.substr(assignment.find('=') + 1);
        // From "KEY=1.0" the value is "1.0"; if text() gives "1", written becomes "1.0". From
        // "KEY= 1.0" the value starts with a space, so written stays as parseSetting() left it.
        const bool bare = value.find_first_of(" \t") == std::string::npos;
        if (bare && value != setting->text()) setting->written = value;
    }
    return *setting;
}

}  // namespace

bool savableAsAdministrator(const fs::path& file) {
    // A path with dots in it is refused: C:\Games\..\Other\Dwindler.ini has the normal form
    // C:\Other\Dwindler.ini, which differs. Callers therefore normalise first, as wholePath()
    // does.
    if (!file.is_absolute() || file != file.lexically_normal()) return false;
    if (!companion::isFileName(file.filename().native(), "dwindler.ini")) return false;
    return companion::holdsGame(file.parent_path());
}

std::string elevatedSaveArguments(const fs::path& file,
                                  const std::vector<companion::Setting>& settings) {
    std::string arguments =
        std::string(kSaveSettingsMode) + " " + companion::quotedArgument(companion::pathText(file));
    for (const companion::Setting& setting : settings) {
        arguments +=
            " " + companion::quotedArgument(std::string(setting.key) + "=" + setting.text());
    }
    return arguments;
}

bool asksElevatedSave(const std::vector<std::string>& arguments) {
    return !arguments.empty() && arguments.front() == kSaveSettingsMode;
}

std::optional<SaveRequest> parseElevatedSave(const std::vector<std::string>& arguments) {
    // Enabled and one for each scale. With four scales that makes five settings, so three to seven
    // arguments pass: the mode, the file and at least one setting.
    constexpr std::size_t kMostSettings = 1 + std::size(kScaleKeys);
    if (!asksElevatedSave(arguments) || arguments.size() < 3 ||
        arguments.size() > 2 + kMostSettings) {
        return std::nullopt;
    }
    SaveRequest request{companion::pathFromUtf8(arguments[1]), {}};
    // Only this much is asked of the path here; the stricter test waits for saveAsAsked(), which
    // can answer with kNotGameFile.
    if (!request.file.is_absolute()) return std::nullopt;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const std::optional<companion::Setting> setting = settingOf(arguments[i]);
        if (!setting) return std::nullopt;
        // A key given twice refuses the whole request, even with equal values, so the order of the
        // arguments never decides what is written.
        const bool twice =
            std::any_of(request.settings.begin(), request.settings.end(),
                        [&](const companion::Setting& s) { return s.isFor(setting->key); });
        if (twice) return std::nullopt;
        request.settings.push_back(*setting);
    }
    return request;
}

int saveStatus(const companion::WriteResult& result) {
    if (result.written) return kSaved;
    if (!result.failure) return kSaveFailed;
    // There is no default, so a compiler can warn when a new WriteFailure has no case here.
    switch (*result.failure) {
        case companion::WriteFailure::FolderNotWritable:
            return kStillProtected;
        case companion::WriteFailure::ReadOnlyFile:
            return kSaveReadOnly;
        case companion::WriteFailure::KeptChanging:
        case companion::WriteFailure::Raced:
            return kSaveKeptChanging;
        case companion::WriteFailure::IsFolder:
        case companion::WriteFailure::NotRegularFile:
        case companion::WriteFailure::NotAFile:
        case companion::WriteFailure::Unreadable:
        case companion::WriteFailure::Other:
            break;
    }
    return kSaveFailed;
}

int saveAsAsked(const SaveRequest& request) {
    // Tested on the path as received, before writeSettings() is called, so a refused path leaves
    // the disk untouched.
    if (!savableAsAdministrator(request.file)) return kNotGameFile;
    return saveStatus(companion::writeSettings(request.file, request.settings));
}

std::string settingsText(const std::vector<companion::Setting>& settings) {
    std::string text;
    for (const companion::Setting& setting : settings) {
        text += (text.empty() ? "" : ", ") + std::string(setting.key) + "=" + setting.text();
    }
    return text;
}

std::string elevatedSaveSentence(int status, const fs::path& file,
                                 const std::vector<companion::Setting>& settings) {
    switch (status) {
        case kSaved:
            // The values named are those handed in by the caller; the file is not read back for
            // this sentence.
            return companion::say(msg::administrator_saved, {{"values", settingsText(settings)}});
        case kNotGameFile:
            return companion::say(msg::save_not_game_file, {{"file", companion::pathText(file)}});
        case kStillProtected:
            return companion::writeProblem(companion::WriteFailure::FolderNotWritable, file, "");
        case kSaveReadOnly:
            return companion::writeProblem(companion::WriteFailure::ReadOnlyFile, file, "");
        case kSaveKeptChanging:
            return companion::writeProblem(companion::WriteFailure::KeptChanging, file, "");
        // Takes kSaveFailed and any number not listed above, such as the exit status of a copy
        // that crashed.
        default:
            return companion::say(msg::administrator_failed);
    }
}

}  // namespace settings_window
