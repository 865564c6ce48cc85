// Saving the settings with administrator rights, for a Dwindler.ini in a folder that Windows
// protects (C:\Program Files): the window offers it once when a save is refused for want of
// rights, starts an elevated copy of itself that writes the values the player chose, waits for
// it on a thread while the window goes on, and says how it went; closing the window with changes
// still unsaved there offers it again.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "companion/settings/settings_writer.h"
#include "tools/settings/plugin_change.h"

namespace settings_window {

class DiskFile;
class Session;

// The elevated copy ended: its exit status in wParam.
inline constexpr UINT kElevatedSaveEnded = WM_APP + 40;

class ElevatedSave {
  public:
    ElevatedSave() = default;
    ElevatedSave(const ElevatedSave&) = delete;
    ElevatedSave& operator=(const ElevatedSave&) = delete;
    ~ElevatedSave() { stop(); }

    void attach(HWND window) { window_ = window; }

    // After the session wrote, or tried to: the first write of a file that the system refused
    // for want of rights asks whether to save with administrator rights; a later one says that
    // the changes wait in the window. A file that is not a game folder's Dwindler.ini gets the
    // sentence why no such save is offered.
    void afterWrites(Session& session, DiskFile& file);

    // The elevated copy ended with `status`: the file as it is now, and the sentence of what
    // became of the save, in a message box too when nothing was saved.
    void ended(DWORD status, Session& session, DiskFile& file);

    // As the window closes, after the change still waiting was tried: with changes the system
    // refused, asks whether to save them with administrator rights first. False when the window
    // is to stay open (Cancel, or the copy could not be started).
    bool mayClose(Session& session, DiskFile& file);

    // As the window goes: the thread that waits ends; the copy goes on, unwatched.
    void stop();

  private:
    bool start(const std::filesystem::path& file, const std::vector<companion::Setting>& settings);

    HWND window_ = nullptr;
    ElevatedCopy copy_;                           // while a copy works
    std::filesystem::path saving_;                // ... the file it writes
    std::vector<companion::Setting> sent_;        // ... and the values
    std::optional<std::filesystem::path> asked_;  // the file whose save was offered
    std::filesystem::path seenFile_;
    unsigned seenRefusals_ = 0;  // of seenFile_'s writes, those already answered
    bool asking_ = false;        // while the question is shown
};

}  // namespace settings_window
