// What the window's controls show, worked out without the window: the slider's position for a
// value and back, the captions, the title, the plug-in's row. Plain C++, tested natively.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/install/file_version.h"
#include "companion/install/install_check.h"
#include "tools/settings/session.h"

namespace settings_window {

// The trackbars count hundredths, from 0.1 to 3: the sizes that make sense in play, in steps
// fine enough to tune by feel. The arrow keys move five of them, Page Up and Down a quarter.
inline constexpr int kTrackMin = 10;
inline constexpr int kTrackMax = 300;
inline constexpr int kTrackLine = 5;
inline constexpr int kTrackPage = 25;

// Where a trackbar stands for `value`: at its end for a value beyond it, at its low end for
// one that is no number.
int trackPosition(float value);
// The value a trackbar's position stands for.
float trackValue(int position);

// A trackbar moved to `position` while its row holds `value`; `byKey` when an arrow or Page key
// moved it. The position the row's value takes, or nothing when the move changes nothing: the
// trackbar only stands at its end for a value beyond it. A key pressed on a value beyond an end
// goes to that end first, whichever way it points.
std::optional<int> trackMove(int position, float value, bool byKey);

// A scale's caption under the picture, and what the slider announces: the value as the box
// shows it, when that is a plain number that reads as the value, else the value's own text.
std::string captionText(const ScaleRow& row);

// The picture's name, for a screen reader: the four sizes, and whether the plug-in is off.
std::string pictureName(const View& view);

// The window's title, naming `shown`: the folder whose Dwindler.ini it edits, or the file.
std::string windowTitle(const std::string& shown);
// What the title names: the folder looked at, else the file (made absolute where it can be).
std::filesystem::path titlePath(const std::optional<std::filesystem::path>& folder,
                                const std::filesystem::path& file);

// The folder Browse... picked, as the window knows it already: the first of `known` that is the
// same folder (another spelling of it, a link to it), else `picked`. It looks at the disk: the
// worker's to call.
std::filesystem::path knownAs(const std::filesystem::path& picked,
                              const std::vector<std::filesystem::path>& known);

// Text with each line break as CR LF, the only one an edit control or the clipboard shows.
std::string withCrLf(const std::string& text);

// The footer's plug-in row for a game folder whose install was looked at: its sentence and
// which of its buttons show. `folder` is the game folder the row speaks of (none found: no
// button); `besidePlugin` and `besideVersion` are the Dwindler.asi beside this program.
struct PluginRowLook {
    std::string sentence;
    bool install = false;  // Install, or Update when `update`
    bool update = false;
    bool remove = false;
    bool operator==(const PluginRowLook&) const = default;
};
PluginRowLook pluginRowLook(const std::optional<std::filesystem::path>& folder,
                            const companion::InstallReport& install, bool besidePlugin,
                            const companion::FileVersion& besideVersion);

}  // namespace settings_window
