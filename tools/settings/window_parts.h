// The settings window's object, inside the program: what each of its parts shares. Its member
// functions live in a file per concern:
//   window.cpp          the window procedure, which dispatches by message kind, and the commands
//   controls.cpp        making the controls and their tooltips, the notes' colour
//   window_sizes.cpp    fonts at the DPI, the size at opening and the least, the layout
//   window_show.cpp     the controls set from the session, the slider's moves, Repair, Revert
//   game_folder_row.*   the game folder's drop-down and Browse...
//   plugin_change.*     the plug-in's row: Install, Update, Remove, the elevated copy
//   look_around.*       the worker that looks at the disk for the window, and its results
//   help_copy.*         Copy for a help request, to the clipboard
//   picture_window.*    the picture's own window, drawn with figures.*
#pragma once

#include <windows.h>

#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companion/install/file_version.h"
#include "companion/install/game_find.h"
#include "companion/install/plugin_install.h"
#include "companion/settings/surroundings.h"
#include "companion/words/messages.h"
#include "tools/settings/accessibility.h"
#include "tools/settings/disk_file.h"
#include "tools/settings/elevated_save.h"
#include "tools/settings/fonts.h"
#include "tools/settings/footer.h"
#include "tools/settings/game_folder_row.h"
#include "tools/settings/layout.h"
#include "tools/settings/plugin_change.h"
#include "tools/settings/rows_pane.h"
#include "tools/settings/session.h"
#include "tools/settings/win32_threads.h"
#include "tools/settings/worker.h"

namespace settings_window {

namespace fs = std::filesystem;

// The window's timers: the session's tick, and the look around.
inline constexpr UINT_PTR kTickTimer = 1;
inline constexpr UINT kTickMilliseconds = 100;
inline constexpr UINT_PTR kSurroundingsTimer = 2;
inline constexpr UINT kSurroundingsMilliseconds = 2000;
// The worker posts each job's result with this message: a Reply* in lParam, which the window
// runs and frees.
inline constexpr UINT kWorkDone = WM_APP + 1;
// For the tests, which cannot make a disk slow under Wine: the name of an event that the worker
// waits for before each job, as a job on a slow disk keeps it waiting.
inline constexpr wchar_t kWorkerGate[] = L"DWINDLER_WORKER_GATE";
// The elevated copy of this program ended: its exit status in wParam.
inline constexpr UINT kElevatedEnded = WM_APP + 2;
// The keyboard may have moved the focus: to a control scrolled out of view, which then
// scrolls into it.
inline constexpr UINT kFocusMoved = WM_APP + 3;
// The window is enabled again after a question or a dialog: the replies held meanwhile run.
inline constexpr UINT kRunHeldReplies = WM_APP + 4;

// A control's text.
std::wstring textOf(HWND control);
// Whether a control is shown, whether or not its window is yet.
bool hasVisibleStyle(HWND control);
// A message of the catalogue, for the system's wide-character calls.
std::wstring words(companion::msg::Id id,
                   std::initializer_list<companion::Placeholder> values = {});

// One scale's controls.
struct Row {
    HWND label, trackbar, lowEnd, highEnd, keyLabel, edit, note;
};

// The one thread that looks at the disk for the window (the game folder, the running game, the
// stores) and installs or removes the plug-in.
using Worker = BasicWorker<Win32Threads>;
// The worker's jobs that replace one of their kind still waiting.
inline constexpr Worker::Kind kLookKind = 1;

class SettingsWindow {
  public:
    // `chooseGame`: started outside a game folder with no file named, the window edits the
    // Dwindler.ini of a game folder it found (`installs`), or one the player browses to. With
    // no file named, the footer says what the game folder needs of the plug-in.
    SettingsWindow(const fs::path& path, bool named, bool chooseGame,
                   std::vector<companion::GameInstall> installs);

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    // What the picture draws.
    const View& view() const { return session_->view(); }
    unsigned dpi() const { return dpi_; }
    HFONT font() const { return fonts_.message(); }

    // A sentence for the status as the window opens, before what the file has it say.
    void tell(const std::string& sentence);

  private:
    // window.cpp
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    LRESULT scrolled(UINT message, WPARAM w, LPARAM l);
    void command(int id, int code, HWND control);
    void close();
    void destroyed();

    // controls.cpp
    HWND add(const wchar_t* type, const wchar_t* text, DWORD style, int id, DWORD extended = 0);
    bool create();
    void createScrolled();
    void createFooter();
    void addTooltip(HWND control, const std::string& text, bool asked = false);
    void addTooltips();
    bool tipOf(NMHDR* header);
    LRESULT coloured(HDC dc, HWND control);

    // window_sizes.cpp
    void makeFonts();
    LayoutText layoutText() const;
    SIZE frameSize() const;
    RECT workArea() const;
    void fitWorkArea();
    void minimumSize(MINMAXINFO* limits) const;
    void keepMinimum(WINDOWPOS* position) const;
    void layout();
    void layoutOnce();
    void placeScrolled(const Layout& at);
    void placeFooter(const FooterLayout& at);
    int verdictColumns(int paneWidth) const;
    void dpiChanged(unsigned dpi, const RECT& suggested);

    // window_show.cpp
    void show();
    void showVerdict();
    void showPicture();
    bool setText(HWND control, const std::wstring& text, bool allowed);
    std::size_t rowOf(HWND control) const;
    void moved(HWND trackbar, int request, int thumbAt);
    void repair();
    void revert();
    bool confirmRevert();
    void showRefusal();
    void showTitle();
    void showProblem(const std::string& what);
    void browse();
    void browsed(const fs::path& folder, bool holdsGame);
    void switchTo(const fs::path& folder);

    // plugin_change.cpp
    std::optional<fs::path> pluginFolder() const;
    void showPluginRow();
    void changePlugin(bool installing);
    void askRemoveSettings(const fs::path& folder, bool settingsThere);
    void makeChange(bool installing, bool settingsToo, const fs::path& folder);
    Worker::Reply gameRowProblem(const std::string& what);
    void changeMade(bool installing, bool settingsToo, const fs::path& folder,
                    companion::PluginChange change, FolderLook around);
    bool askAdministrator(const std::string& refusal);
    bool startElevated(bool installing, bool settingsToo, const fs::path& folder,
                       std::string& sentence);
    void enableGameRow(bool enabled);
    void elevatedEnded(DWORD status);
    void elevatedLooked(DWORD status, const fs::path& folder, std::optional<FolderLook> around);

    // look_around.cpp
    void startWorker();
    void submit(Worker::Job job, Worker::Kind kind = Worker::kAnyKind);
    void askLookAround();
    void lookedAt(const fs::path& folder, FolderLook around);
    void workDone(LPARAM reply);
    void runHeldReplies();
    void takeSurroundings(FolderLook around);
    void stopThreads();

    // help_copy.cpp
    void copyHelpText();
    void helpTextMade(const std::string& text, bool english);

    HWND window_ = nullptr;
    bool chooseGame_;
    bool pluginRow_;  // the footer says what the game folder needs of the plug-in

    // The file, its session, and the game folder it is in.
    std::vector<companion::GameInstall> installs_;
    std::optional<fs::path> gameFolder_;  // the chosen game folder
    std::unique_ptr<DiskFile> file_;
    std::unique_ptr<Session> session_;

    // The controls.
    GameFolderRow folderRow_;
    HWND enabledBox_ = nullptr, enabledNote_ = nullptr, picture_ = nullptr, verdictLabel_ = nullptr,
         verdict_ = nullptr;
    std::array<Row, kScaleCount> rows_{};
    HWND rule_ = nullptr;  // the footer's top edge
    HWND pluginSentence_ = nullptr, install_ = nullptr, remove_ = nullptr;
    HWND banner_ = nullptr, repair_ = nullptr;
    HWND status_ = nullptr, copyHelp_ = nullptr, normalSizes_ = nullptr, revert_ = nullptr;
    HWND statusMeasure_ = nullptr;  // hidden: the status's text wrapped as the status wraps it
    HWND tooltip_ = nullptr;
    std::vector<std::wstring> tips_;
    std::wstring shownTip_;
    AccessibleNames accessible_;
    HWND focused_ = nullptr;  // the control that had the keyboard when the window lost it
    bool complete_ = true;    // every control was made
    bool created_ = false;

    // Sizes and scrolling.
    Fonts fonts_;
    unsigned dpi_ = dpiOf(nullptr);
    int lineHeight_ = 16;
    RowsPane pane_;          // what scrolls
    bool scrolled_ = false;  // while its controls are made
    bool layingOut_ = false, layoutAgain_ = false;

    // What the controls show already.
    int verdictColumns_ = 80, shownColumns_ = 0;
    std::string shownVerdict_, shownPicture_;
    unsigned shownRevision_ = 0;
    bool updating_ = false;

    // The plug-in beside this program, and a change that needs administrator rights.
    fs::path beside_;            // the folder this program is in
    bool besidePlugin_ = false;  // ... and whether a Dwindler.asi is there
    companion::FileVersion besideVersion_;
    struct Elevated {
        bool installing;
        fs::path folder;
    };
    std::optional<Elevated> elevated_;  // while the elevated copy works
    ElevatedCopy elevatedCopy_;
    ElevatedSave elevatedSave_;  // of the settings, in a folder that needs administrator rights

    // While the worker looks at a folder Browse... picked or at what Remove would delete, or
    // installs or removes: the game folder's row waits, its buttons off.
    bool changing_ = false;
    // Whether the file had been changed by another program as the last Install or Remove began:
    // what the file does meanwhile is the change's own doing.
    bool elsewhereBeforeChange_ = false;

    // The worker: made with the window, stopped and joined as it goes.
    std::unique_ptr<Worker> worker_;
    // Replies that came while a question or a dialog of the window was up, in their order.
    std::deque<std::unique_ptr<Worker::Reply>> heldReplies_;
    HANDLE gate_ = nullptr;  // kWorkerGate's event, when the tests name one
};

}  // namespace settings_window
