// The worker that looks at the disk for the window: the game folder, the running game and the
// stores (process and module lists and megabytes of loaders are no work for the thread that
// draws), every two seconds and after each change; it also installs and removes the plug-in and
// gathers a help request's facts. Its results come back as kWorkDone, each a reply the window
// thread runs.
#include <memory>
#include <utility>

#include "companion/settings/verdict.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

// Made as the window is: one thread for its whole life.
void SettingsWindow::startWorker() {
    const HWND window = window_;
    worker_ = std::make_unique<Worker>([window](Worker::Reply* reply) {
        // A window gone, or a queue full: the worker frees the reply, and the next look tries
        // again.
        return PostMessageW(window, kWorkDone, 0, reinterpret_cast<LPARAM>(reply)) != FALSE;
    });
    wchar_t gate[256];
    const DWORD length = GetEnvironmentVariableW(kWorkerGate, gate, 256);
    if (length > 0 && length < 256) gate_ = OpenEventW(SYNCHRONIZE, FALSE, gate);
}

// Every job of the window goes through here: held at the tests' gate, when they name one.
void SettingsWindow::submit(Worker::Job job, Worker::Kind kind) {
    if (!worker_) return;
    if (gate_) {
        job = [gate = gate_, job = std::move(job)] {
            WaitForSingleObject(gate, INFINITE);
            return job();
        };
    }
    worker_->submit(std::move(job), kind);
}

// A look at the folder the file is in, and the running game: one waiting replaces one asked
// for before it.
void SettingsWindow::askLookAround() {
    const std::optional<fs::path> folder = file_->lookedAtFolder();
    if (!worker_ || !folder) return;
    const bool current = !gameFolder_;  // the current folder's report also names games elsewhere
    submit(
        [this, folder = *folder, current]() -> Worker::Reply {
            FolderLook around;
            try {
                around = lookAroundFile(folder, current);
            } catch (...) {
                around = {};
            }
            return [this, folder, around = std::move(around)]() mutable {
                lookedAt(folder, std::move(around));
            };
        },
        kLookKind);
}

void SettingsWindow::lookedAt(const fs::path& folder, FolderLook around) {
    // A look at a folder left meanwhile is of no use.
    if (folder == file_->lookedAtFolder()) takeSurroundings(std::move(around));
}

// A job's reply, on the window thread; freed after it ran. While a question or a dialog of the
// window is up (it disables the window, and its own message loop brings the reply here), the
// reply waits for it to close: the code that asked goes on with the file and the session it
// had, and no second question comes over the first.
void SettingsWindow::workDone(LPARAM reply) {
    std::unique_ptr<Worker::Reply> owned(reinterpret_cast<Worker::Reply*>(reply));
    if (!owned || !*owned) return;
    heldReplies_.push_back(std::move(owned));
    runHeldReplies();
}

void SettingsWindow::runHeldReplies() {
    while (!heldReplies_.empty() && IsWindowEnabled(window_)) {
        const std::unique_ptr<Worker::Reply> next = std::move(heldReplies_.front());
        heldReplies_.pop_front();
        (*next)();
    }
}

// What is around the file changed: the verdict, the plug-in's row and, for a missing file, the
// banner of a misplaced copy say so. The rest of the controls show the file, which did not
// change: a slider being moved is left alone.
void SettingsWindow::takeSurroundings(FolderLook around) {
    if (!file_->takeSurroundings(std::move(around))) return;
    const bool noFile = session_->takeLook();
    showPluginRow();
    // With a file, the sliders and boxes are left as they are: a trackbar set by another
    // program (a screen reader, a test) and not yet told to the window would be put back.
    if (noFile) {
        show();
    } else {
        showVerdict();
    }
}

// As the window goes: the worker ends (the job at hand first) before the object its replies
// speak to. A reply posted meanwhile is freed here, unrun, as nothing will take it now; the
// elevated copy goes on, unwatched.
void SettingsWindow::stopThreads() {
    elevatedSave_.stop();
    if (worker_) worker_->stop();
    MSG done;
    while (PeekMessageW(&done, window_, kWorkDone, kWorkDone, PM_REMOVE)) {
        delete reinterpret_cast<Worker::Reply*>(done.lParam);
    }
    heldReplies_.clear();
    if (gate_) CloseHandle(gate_);
    gate_ = nullptr;
    elevatedCopy_.stopWatching();
}

}  // namespace settings_window
