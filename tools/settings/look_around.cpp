// The look at the game folder and the running game, on a thread of its own: process and module
// lists and megabytes of loaders are no work for the thread that draws.
#include <memory>

#include "companion/verdict.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

namespace {

// What the look around found, and where it looked.
struct Looked {
    fs::path folder;
    companion::Surroundings around;
};

}  // namespace

void SettingsWindow::startLookAround() {
    const std::optional<fs::path> folder = file_->lookedAtFolder();
    if (lookThread_ || !folder) return;
    struct Job {
        HWND window;
        fs::path folder;
        bool current;  // the current folder, whose report also names the games elsewhere
    };
    auto* job = new Job{window_, *folder, !gameFolder_};
    const auto work = [](void* parameter) -> DWORD {
        const std::unique_ptr<Job> owned(static_cast<Job*>(parameter));
        auto looked = std::make_unique<Looked>();
        looked->folder = owned->folder;
        try {
            looked->around = owned->current ? companion::lookAround(false)
                                            : companion::lookAroundFolder(owned->folder);
        } catch (...) {
            looked->around = {};
        }
        if (PostMessageW(owned->window, kSurroundingsLooked, 0,
                         reinterpret_cast<LPARAM>(looked.get()))) {
            looked.release();  // the window takes it
        }
        return 0;
    };
    lookThread_ = CreateThread(nullptr, 0, work, job, 0, nullptr);
    if (!lookThread_) delete job;
}

// The look's thread, which has posted its result and ends.
void SettingsWindow::joinLookAround() {
    if (!lookThread_) return;
    WaitForSingleObject(lookThread_, INFINITE);
    CloseHandle(lookThread_);
    lookThread_ = nullptr;
}

void SettingsWindow::looked(LPARAM result) {
    std::unique_ptr<Looked> looked(reinterpret_cast<Looked*>(result));
    joinLookAround();
    // A look at a folder left meanwhile is of no use.
    if (looked->folder == file_->lookedAtFolder()) takeSurroundings(std::move(looked->around));
}

void SettingsWindow::takeSurroundings(companion::Surroundings around) {
    if (!file_->takeSurroundings(std::move(around))) return;
    session_->reviewVerdict();
    showPluginRow();
    show();
}

// As the window goes: the threads end before the object they post to. A look's result posted
// meanwhile is freed here, as nothing will take it now; the elevated copy goes on, unwatched.
void SettingsWindow::stopThreads() {
    joinLookAround();
    MSG looked;
    while (PeekMessageW(&looked, window_, kSurroundingsLooked, kSurroundingsLooked, PM_REMOVE)) {
        delete reinterpret_cast<Looked*>(looked.lParam);
    }
    elevatedCopy_.stopWatching();
}

}  // namespace settings_window
