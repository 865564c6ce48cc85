// The checker's watch mode: after the first report it looks at the settings file about twice a
// second and, on each change, prints what the plug-in's next load will read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "companion/settings/surroundings.h"

namespace companion {

// What the watch compares from one look to the next. Editors both rewrite files in place and
// replace them, within the same second too: size and time alone can miss a change, the bytes
// cannot.
struct FileSnapshot {
    bool regularFile = false;  // false: missing, a folder, a FIFO, ... (never opened)
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    std::string bytes;  // the first kSnapshotBytes
    bool operator==(const FileSnapshot&) const = default;
};

inline constexpr std::size_t kSnapshotBytes = 1u << 20;

// The file at `path` (a path of this system) as it is now.
FileSnapshot snapshotOf(const std::filesystem::path& path);

// Looks at the surroundings once every this many looks at the file: about every two seconds.
inline constexpr int kLooksPerSurroundings = 4;

// What changed between two looks around, for the separator line: "the game started;
// Dwindler.asi is loaded in it", "Dwindler.ini.txt appeared: Notepad saved your edit under that
// name", ...
std::string changeBetween(const Surroundings& before, const Surroundings& now);

// What the watch needs of the world; tests drive it with their own.
class WatchPort {
  public:
    virtual ~WatchPort() = default;
    // Waits about half a second; true when the player asked to stop meanwhile.
    virtual bool waitForStop() = 0;
    // The settings file as it is now.
    virtual FileSnapshot look() = 0;
    // The game folder and the running game as they are now.
    virtual Surroundings lookAround() = 0;
    // The time of day for the separator, as "14:03:27".
    virtual std::string timeOfDay() = 0;
    // The report of the settings file as the plug-in would read it now, with these
    // surroundings.
    virtual std::string report(const Surroundings& around) = 0;
    // The findings of the surroundings alone, for a person.
    virtual std::string findings(const Surroundings& around) = 0;
    virtual void show(const std::string& text) = 0;
};

// Watches until the player stops it. `seen` and `around` are what the first report read. Each
// change of the file gets a separator naming `shownPath` and the time, then the new report; a
// change of the surroundings a separator saying what changed, then their findings. With `json`,
// each change gets the whole report alone, one JSON object a line.
void watchFile(WatchPort& port, FileSnapshot seen, Surroundings around, bool json,
               const std::string& shownPath);

// The local time of day, "HH:MM:SS".
std::string localTimeOfDay();

}  // namespace companion
