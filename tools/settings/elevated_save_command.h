// The settings window's save with administrator rights, apart from the window: the command line
// that makes an elevated copy of the window write the values the player chose into Dwindler.ini,
// how that copy reads it back and refuses anything else, and what its exit status says.
//
//   DwindlerSettings --save-settings FILE KEY=VALUE...
//
// Plain C++, tested natively; the window starts the copy, main.cpp runs it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/settings_file.h"
#include "companion/settings/settings_writer.h"

namespace settings_window {

inline constexpr char kSaveSettingsMode[] = "--save-settings";

// The exit statuses of the elevated save. 1 is the C runtime's for an uncaught failure, 64 the
// status of a command line that is not one the window writes.
enum SaveStatus : int {
    kSaved = 0,
    kSaveFailed = 2,
    kNotGameFile = 4,  // not a game folder's Dwindler.ini: refused before anything is read
    kStillProtected = 5,
    kSaveReadOnly = 6,
    kSaveKeptChanging = 7,
    kSaveUsage = 64,
};

// Whether administrator rights may write `file`: an absolute path, with no "." or "..", to a
// file named Dwindler.ini (in any case) in a folder that holds RDR2.exe. Anything else is
// refused, so that no command line can steer an elevated copy to write elsewhere.
bool savableAsAdministrator(const std::filesystem::path& file);

// The arguments, each quoted by the command line's rules, that make the elevated copy write
// `settings` into `file`: --save-settings "D:\Games\RDR2\Dwindler.ini" "PedScaleMale=0.6".
std::string elevatedSaveArguments(const std::filesystem::path& file,
                                  const std::vector<companion::Setting>& settings);

struct SaveRequest {
    std::filesystem::path file;
    std::vector<companion::Setting> settings;
};

// Whether the arguments after the program's name (UTF-8) ask for an elevated save: the first
// is --save-settings.
bool asksElevatedSave(const std::vector<std::string>& arguments);

// The request those arguments make; nothing (kSaveUsage) unless they are exactly the mode, one
// absolute FILE and one to five KEY=VALUE, each key once and each value read by the plug-in as
// written.
std::optional<SaveRequest> parseElevatedSave(const std::vector<std::string>& arguments);

// Writes the request through the one writer (comments and the player's other lines stay) and
// returns the exit status; a file savableAsAdministrator refuses is never touched. The current
// folder becomes the file's.
int saveAsAsked(const SaveRequest& request);

// The exit status for a write's result.
int saveStatus(const companion::WriteResult& result);

// "PedScaleMale=0.6, PlayerScale=1.2": the settings as the file spells them.
std::string settingsText(const std::vector<companion::Setting>& settings);

// What the window says when the elevated save of `settings` into `file` ended with `status`.
std::string elevatedSaveSentence(int status, const std::filesystem::path& file,
                                 const std::vector<companion::Setting>& settings);

}  // namespace settings_window
