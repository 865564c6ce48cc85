// What the settings window does, apart from the window: the values its controls show, the
// change waiting to be written, the file changing under it, Revert and the sentences it shows.
// The window binds its controls to this and draws what it holds; tests drive it with events.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/repairs.h"
#include "companion/settings/settings_file.h"
#include "companion/settings/settings_writer.h"
#include "settings.h"

namespace settings_window {

struct FileReading;

using Clock = std::chrono::steady_clock;

// A change is written this long after the last movement: a drag writes once it pauses.
inline constexpr std::chrono::milliseconds kWriteDelay{300};
// How often the file is looked at for an edit made elsewhere.
inline constexpr std::chrono::milliseconds kLookInterval{250};

// What the session needs of the settings file; the window's goes to the disk, the tests' to
// memory.
class FilePort {
  public:
    virtual ~FilePort() = default;
    // The file's bytes, or nothing when there is no file to read.
    virtual std::optional<std::string> read() = 0;
    // Sets the values through the one writer.
    virtual companion::WriteResult write(const std::vector<companion::Setting>& settings) = 0;
    // Puts the file back as it was: these bytes, or no file at all. "" when done, else why not.
    // Repair writes its bytes the same way, in one step.
    virtual std::string restore(const std::optional<std::string>& bytes) = 0;
    // The mistakes of the file's name and place (a Dwindler.ini.txt, one only in scripts\), as
    // last looked at (nothing while not yet), and their repair: "" when done, else why not.
    virtual std::optional<std::vector<companion::Repair>> folderRepairs() {
        return std::vector<companion::Repair>{};
    }
    virtual std::string repairFolder(const std::vector<companion::Repair>& /*repairs*/) {
        return "";
    }
    // Replaces the whole file with these bytes, in one step, unless it is read-only: Repair's
    // write. "" when done, else why not.
    virtual std::string rewrite(const std::string& bytes) { return restore(bytes); }
    // How the report names the file: "Dwindler.ini".
    virtual std::string name() const { return "Dwindler.ini"; }
    // The verdict on the file as it is now, for the read-only pane.
    virtual std::string verdict() = 0;
};

inline constexpr std::size_t kScaleCount = std::size(kScaleKeys);

// One scale's row: the edit box's text, the value the trackbar and the picture show, and the
// line beside the box. The value is what the player meant: for "0,7", 0.7.
struct ScaleRow {
    std::string text;
    float value = 1.0f;   // the last value that reads as its text
    std::string note;     // one line: what the file says, and what Repair does of it
    std::string tip;      // the whole explanation, for the row's tooltip
    bool inForce = true;  // whether the game uses `value` now; else once the file is repaired
};

// One change of the Repair dialog: "line 3: PedScaleMale=0,7 → PedScaleMale=0.7", or, for a
// choice, its line and the options the player picks from (the first is the one the window shows).
struct RepairItem {
    std::string change;                // a certain repair: the whole change
    std::string lead;                  // a choice: "line 5: PlayerScale=big →"
    std::vector<std::string> options;  // a choice: what each option writes
    std::string why;                   // what the mistake is, one sentence
    bool certain = true;
};

struct View {
    bool enabled = true;         // what the player meant
    bool enabledInForce = true;  // whether the game has it so now
    std::string enabledNote;     // one line, as for a scale
    std::string enabledTip;
    std::array<ScaleRow, kScaleCount> scales;
    // One sentence above the rows while the file or the folder has mistakes; "" when none.
    std::string banner;
    std::vector<RepairItem> repairs;  // what Repair... lists
    std::string status;   // what was written, why nothing could be, or what the first write repairs
    std::string verdict;  // the checker's report on the file as it is now
};

class Session {
  public:
    explicit Session(FilePort& file);

    // Reads the file as it is when the window opens: what Revert puts back.
    void open();

    // The player's changes. Each is written kWriteDelay after the last of them.
    void setEnabled(bool on, Clock::time_point now);
    void moveScale(std::size_t index, float value, Clock::time_point now);       // a trackbar
    void typeScale(std::size_t index, std::string text, Clock::time_point now);  // an edit box

    // Every scale back to 1.0, normal size, as one change; Revert undoes it with the rest.
    void normalSizes(Clock::time_point now);

    // Makes every repair the view lists, each choice settled by the option of `chosen` (one
    // index for each item of view().repairs; a certain repair's is ignored), in one write that
    // Revert undoes. A change still waiting is written first, with them. False when the file
    // could not be written, or changed meanwhile: the status says why, and nothing changed.
    bool repair(const std::vector<std::size_t>& chosen);
    // Writes what waits now: before the Repair dialog lists the file's mistakes.
    void settle() { flush(); }

    // Called often: writes a change that is due, and takes in an edit made elsewhere.
    void tick(Clock::time_point now);
    // Writes a change that is still waiting, as the window closes.
    void flush();
    // Takes in the file as the window's own Install or Remove has just left it (Dwindler.ini
    // copied or deleted): no other program changed it, so Revert asks nothing for that, and the
    // sentence the window says of the change is not replaced a moment later by the file's own.
    // `elsewhereBefore`: changedElsewhere() as the change began; a tick may have seen the file
    // change meanwhile, and taken it for another program's doing.
    void takeOwnChange(bool elsewhereBefore);
    // Puts the file back exactly as it was when the window opened; false when it could not,
    // and the status says why.
    bool revert();

    // Makes the verdict anew, for a change around the file (the game started, a file of the
    // folder appeared).
    void reviewVerdict();
    // A new look around the file came: the verdict anew, and while there is no file, the
    // misplaced copy it found listed for Repair, and the status the file's reading set saying so.
    // True when more than the verdict may have changed: there is no file.
    bool takeLook();

    // A sentence of the window's own in the status: what one of its buttons did.
    void say(std::string sentence) { view_.status = std::move(sentence); }
    // A sentence said as the window opens, before what the file has the status say; kept before
    // it when the first look completes that.
    void tell(const std::string& notice);

    const View& view() const { return view_; }
    // Changes each time the controls must be set anew from the view: the file was read (at
    // open, after an edit elsewhere, after Revert). A player's own change does not count.
    unsigned fileRevision() const { return fileRevision_; }
    // Whether a change waits to be written.
    bool pending() const { return !pending_.empty(); }
    // The changes that wait to be written, as the writer takes them.
    const std::vector<companion::Setting>& waiting() const { return pending_; }
    // Another program (the window's copy with administrator rights) wrote `saved` into the file:
    // those no longer wait, unless the player changed them again meanwhile, and the file is
    // read anew, the controls showing what still waits.
    void savedElsewhere(const std::vector<companion::Setting>& saved);
    // Whether another program changed the file since the window opened: Revert would undo that
    // too.
    bool changedElsewhere() const { return changedElsewhere_; }

  private:
    void change(companion::Setting setting, Clock::time_point now);
    void dropPending(const char* key);
    // Shows the file in the controls, but for a change still waiting, and says what the first
    // write will repair.
    void takeFile(const std::optional<std::string>& bytes);
    // Shows the file in the controls, but for the keys in `keep`.
    void showFile(const std::optional<std::string>& bytes,
                  const std::vector<companion::Setting>& keep);
    void write();
    void showEnabled(const FileReading& file);
    void showBanner(const FileReading& file);
    void previewRepairs();
    std::string previewText() const;
    void takeFolderRepairs();
    // The bytes a write starts from: the file with the repairs the window shows made, so that
    // a move never lets the game read another size, or Enabled, other than the window shows.
    std::string repairedForWrite(const std::string& bytes, bool& repaired) const;
    bool writeRepaired();

    FilePort& file_;
    View view_;
    std::optional<std::string> original_;  // the file as the window opened it
    std::optional<std::string> seen_;      // the file as last read or written
    std::vector<companion::Setting> pending_;
    std::vector<companion::Repair> fileRepairs_;    // of the bytes in seen_
    std::vector<companion::Repair> folderRepairs_;  // of the file's name and place
    bool placeKnown_ = true;  // false while no file is seen and the folder is not looked at yet
    std::string previewed_;   // the status as the file's reading set it, and `notice_` before it
    std::string notice_;
    Settings inUse_ = kFallbackSettings;  // what the game uses now
    Clock::time_point writeAt_{};
    Clock::time_point nextLook_{};
    unsigned fileRevision_ = 0;
    bool changedElsewhere_ = false;
};

// The shown text of a scale's value: the shortest that reads back as it.
std::string scaleText(float value);

}  // namespace settings_window
