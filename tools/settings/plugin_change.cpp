// The plug-in's row in the footer: what the game folder needs of the plug-in, and Install,
// Update and Remove, with the elevated copy of this program where the folder needs
// administrator rights.
#include "tools/settings/plugin_change.h"

#include <shellapi.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "companion/install/plugin_install.h"
#include "companion/settings/verdict.h"
#include "companion/words/messages.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

using companion::say;
namespace msg = companion::msg;

namespace {

struct ElevatedWait {
    HWND window;
    UINT ended;
    HANDLE process;  // the window's, as the stop event: closed once the thread is joined
    HANDLE stop;
};

DWORD WINAPI waitForElevated(void* parameter) {
    const std::unique_ptr<ElevatedWait> wait(static_cast<ElevatedWait*>(parameter));
    const HANDLE either[] = {wait->process, wait->stop};
    if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0) {
        DWORD status = 1;
        GetExitCodeProcess(wait->process, &status);
        // A window closed meanwhile takes no message: nothing is lost with it.
        PostMessageW(wait->window, wait->ended, status, 0);
    }
    return 0;
}

}  // namespace

ElevatedCopy::Start ElevatedCopy::start(HWND window, UINT ended, const std::wstring& arguments) {
    wchar_t program[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return Start::NotAllowed;
    wchar_t standIn[MAX_PATH * 4];
    const DWORD standInLength = GetEnvironmentVariableW(kElevatedStandIn, standIn, MAX_PATH * 4);
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof(run);
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    run.hwnd = window;
    run.lpVerb = L"runas";
    run.lpFile = standInLength > 0 && standInLength < MAX_PATH * 4 ? standIn : program;
    run.lpParameters = arguments.c_str();
    run.nShow = SW_HIDE;
    if (!ShellExecuteExW(&run) || !run.hProcess) return Start::NotAllowed;
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* wait = new ElevatedWait{window, ended, run.hProcess, stop};
    HANDLE thread = stop ? CreateThread(nullptr, 0, waitForElevated, wait, 0, nullptr) : nullptr;
    if (!thread) {
        delete wait;
        CloseHandle(run.hProcess);
        if (stop) CloseHandle(stop);
        return Start::Unwatched;
    }
    thread_ = thread;
    stop_ = stop;
    process_ = run.hProcess;
    return Start::Started;
}

void ElevatedCopy::stopWatching() {
    if (!thread_) return;
    SetEvent(stop_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(stop_);
    CloseHandle(process_);
    thread_ = stop_ = process_ = nullptr;
}

// The game folder whose plug-in the footer speaks of: the chosen one, or the current folder
// when the window was started in one.
std::optional<fs::path> SettingsWindow::pluginFolder() const {
    if (chooseGame_) return gameFolder_;
    return pluginRow_ ? file_->lookedAtFolder() : std::nullopt;
}

// What the game folder needs of the plug-in, and the buttons that do it.
void SettingsWindow::showPluginRow() {
    if (!pluginRow_) return;
    const PluginRowLook look =
        pluginRowLook(pluginFolder(), file_->surroundings().install, besidePlugin_, besideVersion_);
    bool changed = setText(pluginSentence_, wide(look.sentence), true);
    changed =
        setText(install_, words(look.update ? msg::button_update : msg::button_install), true) ||
        changed;
    changed = hasVisibleStyle(install_) != look.install || changed;
    changed = hasVisibleStyle(remove_) != look.remove || changed;
    ShowWindow(install_, look.install ? SW_SHOWNA : SW_HIDE);
    ShowWindow(remove_, look.remove ? SW_SHOWNA : SW_HIDE);
    if (changed && created_) layout();
}

// Install, Update or Remove in the chosen game folder, asked first for Remove; the change is
// the worker's, which says how it went (changeMade).
void SettingsWindow::changePlugin(bool installing) {
    // A second press while a change or the elevated copy works is no new change.
    const std::optional<fs::path> chosen = pluginFolder();
    if (!chosen || elevated_ || changing_ || !worker_) return;
    const fs::path folder = *chosen;
    if (installing) {
        makeChange(true, false, folder);
        return;
    }
    const std::wstring question = words(msg::ask_remove, {{"folder", utf8(folder.wstring())}});
    if (MessageBoxW(window_, question.c_str(), words(msg::ask_remove_title).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    // Whether there is a Dwindler.ini to ask about: the worker looks, the row waiting.
    changing_ = true;
    enableGameRow(false);
    submit([this, folder]() -> Worker::Reply {
        try {
            const bool settingsThere = companion::entryNamed(folder, "dwindler.ini").has_value();
            return [this, folder, settingsThere] { askRemoveSettings(folder, settingsThere); };
        } catch (const std::exception& error) {
            return gameRowProblem(error.what());
        }
    });
}

// Remove's second question, asked only when the game folder has a Dwindler.ini; then the
// removal.
void SettingsWindow::askRemoveSettings(const fs::path& folder, bool settingsThere) {
    // The look is done: should the question or the flush before the removal fail, the row works.
    changing_ = false;
    enableGameRow(true);
    const bool settingsToo =
        settingsThere && MessageBoxW(window_, words(msg::ask_remove_settings).c_str(),
                                     words(msg::ask_remove_title).c_str(),
                                     MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
    makeChange(false, settingsToo, folder);
}

void SettingsWindow::makeChange(bool installing, bool settingsToo, const fs::path& folder) {
    session_->flush();
    elsewhereBeforeChange_ = session_->changedElsewhere();
    changing_ = true;
    enableGameRow(false);
    submit([this, installing, settingsToo, folder, beside = beside_]() -> Worker::Reply {
        try {
            const companion::GameReport running = companion::runningGameFor(folder);
            companion::PluginChange change =
                installing ? companion::installPlugin(beside, folder, running)
                           : companion::removePlugin(folder, settingsToo, running);
            // The folder as it is now: the row, the verdict, and the file the window edits.
            FolderLook around = lookAroundFile(folder, false);
            return [this, installing, settingsToo, folder, change = std::move(change),
                    around = std::move(around)]() mutable {
                changeMade(installing, settingsToo, folder, std::move(change), std::move(around));
            };
        } catch (const std::exception& error) {
            return gameRowProblem(error.what());
        }
    });
}

// Unforeseen, on the worker: said in the status, and the game folder's buttons work again.
Worker::Reply SettingsWindow::gameRowProblem(const std::string& what) {
    return [this, what] {
        changing_ = false;
        enableGameRow(true);
        showProblem(what);
    };
}

// The worker made the change, or was refused: with administrator rights where the folder needs
// them and the player agrees, else the sentence of what became of it.
void SettingsWindow::changeMade(bool installing, bool settingsToo, const fs::path& folder,
                                companion::PluginChange change, FolderLook around) {
    changing_ = false;
    // Refused for want of rights that the player chose not to give: nothing new to tell. The
    // game folder's buttons stay off while the player is asked, and while the elevated copy
    // works.
    bool refused = !change.done;
    if (change.needsAdministrator) {
        if (!askAdministrator(change.sentence)) {
            refused = false;
        } else if (startElevated(installing, settingsToo, folder, change.sentence)) {
            session_->say(say(msg::administrator_waiting));
            show();
            return;
        }
    }
    enableGameRow(true);
    takeSurroundings(std::move(around));
    if (folder == file_->lookedAtFolder()) session_->takeOwnChange(elsewhereBeforeChange_);
    session_->tick(Clock::now());
    session_->say(change.sentence);
    show();
    if (refused) showRefusal();
}

bool SettingsWindow::askAdministrator(const std::string& refusal) {
    const std::wstring question = wide(refusal) + L"\n\n" + words(msg::ask_administrator);
    return MessageBoxW(window_, question.c_str(), words(msg::ask_administrator_title).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The elevated copy started, and the window goes on meanwhile, its buttons that change the game
// folder disabled. False when it could not be started: `sentence` then says why.
bool SettingsWindow::startElevated(bool installing, bool settingsToo, const fs::path& folder,
                                   std::string& sentence) {
    const std::wstring arguments =
        wide(companion::elevatedArguments(installing, settingsToo, utf8(folder.wstring())));
    switch (elevatedCopy_.start(window_, kElevatedEnded, arguments)) {
        case ElevatedCopy::Start::NotAllowed:
            sentence = say(msg::administrator_not_allowed);
            return false;
        case ElevatedCopy::Start::Unwatched:
            // Unwatched, the copy still makes its change; the window only cannot say how it
            // went.
            sentence = say(msg::administrator_failed);
            return false;
        case ElevatedCopy::Start::Started:
            break;
    }
    elevated_ = Elevated{installing, folder};
    enableGameRow(false);
    return true;
}

void SettingsWindow::enableGameRow(bool enabled) {
    folderRow_.enable(enabled);
    for (HWND control : {install_, remove_}) {
        if (control) EnableWindow(control, enabled);
    }
}

// The elevated copy ended with `status`: the folder is looked at as it is now, then the
// sentence of what became of the change is said (elevatedLooked).
void SettingsWindow::elevatedEnded(DWORD status) {
    if (!elevated_ || !worker_) return;
    const fs::path folder = elevated_->folder;
    elevatedCopy_.ended();
    submit([this, status, folder]() -> Worker::Reply {
        std::optional<FolderLook> around;
        try {
            around = lookAroundFile(folder, false);
        } catch (const std::exception&) {
            around.reset();  // the next look tells
        }
        return [this, status, folder, around = std::move(around)]() mutable {
            elevatedLooked(status, folder, std::move(around));
        };
    });
}

void SettingsWindow::elevatedLooked(DWORD status, const fs::path& folder,
                                    std::optional<FolderLook> around) {
    if (!elevated_) return;
    const Elevated ended = *elevated_;
    elevated_.reset();
    enableGameRow(true);
    if (folder == file_->lookedAtFolder()) {
        if (around) takeSurroundings(std::move(*around));
        session_->takeOwnChange(elsewhereBeforeChange_);
    }
    session_->tick(Clock::now());
    session_->say(
        companion::elevatedSentence(static_cast<int>(status), ended.installing, ended.folder));
    show();
    if (status != 0) showRefusal();
}

}  // namespace settings_window
