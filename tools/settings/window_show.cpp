// The controls set from the session, and the player's changes that go back to it: a slider's
// move, Repair..., Revert, another game folder.
#include <windows.h>
// The common controls' declarations need windows.h first.
#include <commctrl.h>

#include <exception>
#include <optional>
#include <vector>

#include "companion/install/plugin_install.h"
#include "companion/paths.h"
#include "companion/words/messages.h"
#include "tools/settings/repair_dialog.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

using companion::say;
namespace msg = companion::msg;

// The controls as the session holds them; a control that already shows its value is left
// alone, so that the caret in a box stays where the player has it, and nothing is drawn again
// that did not change.
void SettingsWindow::show() {
    const View& view = session_->view();
    const bool fromFile = shownRevision_ != session_->fileRevision();
    shownRevision_ = session_->fileRevision();
    updating_ = true;
    const WPARAM check = view.enabled ? BST_CHECKED : BST_UNCHECKED;
    if (SendMessageW(enabledBox_, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(check)) {
        SendMessageW(enabledBox_, BM_SETCHECK, check, 0);
    }
    bool grown = setText(enabledNote_, wide(view.enabledNote), true);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        const ScaleRow& row = view.scales[i];
        setText(rows_[i].edit, wide(row.text), fromFile || GetFocus() != rows_[i].edit);
        grown = setText(rows_[i].note, wide(row.note), true) || grown;
        const int position = trackPosition(row.value);
        if (SendMessageW(rows_[i].trackbar, TBM_GETPOS, 0, 0) != position) {
            SendMessageW(rows_[i].trackbar, TBM_SETPOS, TRUE, position);
        }
        accessible_.sliderValue(rows_[i].trackbar, wide(captionText(row)));
    }
    grown = setText(status_, wide(view.status), true) || grown;
    grown = setText(banner_, wide(view.banner), true) || grown;
    const bool bannerShown = !view.banner.empty();
    if (hasVisibleStyle(banner_) != bannerShown) {
        ShowWindow(banner_, bannerShown ? SW_SHOWNA : SW_HIDE);
        ShowWindow(repair_, bannerShown ? SW_SHOWNA : SW_HIDE);
        grown = true;
    }
    updating_ = false;
    // Notes and the status take the lines their text needs.
    if (grown && created_) {
        layout();
    } else {
        showVerdict();
    }
    showPicture();
}

void SettingsWindow::showVerdict() {
    const std::string& verdict = session_->view().verdict;
    if (verdict == shownVerdict_ && verdictColumns_ == shownColumns_) return;
    shownVerdict_ = verdict;
    shownColumns_ = verdictColumns_;
    setText(verdict_, wide(withCrLf(verdictWrapped(verdict, verdictColumns_))), true);
}

// The picture, drawn again only when what it shows changed; its name says the four sizes, for
// a screen reader.
void SettingsWindow::showPicture() {
    const std::string name = pictureName(session_->view());
    if (name == shownPicture_) return;
    shownPicture_ = name;
    SetWindowTextW(picture_, wide(name).c_str());
    accessible_.describePicture(picture_, wide(name));
    InvalidateRect(picture_, nullptr, FALSE);
}

// True when the text changed.
bool SettingsWindow::setText(HWND control, const std::wstring& text, bool allowed) {
    if (!allowed || textOf(control) == text) return false;
    SetWindowTextW(control, text.c_str());
    return true;
}

std::size_t SettingsWindow::rowOf(HWND control) const {
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (rows_[i].trackbar == control || rows_[i].edit == control) return i;
    }
    return kScaleCount;
}

// A trackbar moved, by mouse, keys or a program: its position is the new value, unless it only
// stands at its end for a value beyond it (trackMove).
void SettingsWindow::moved(HWND trackbar, int request, int thumbAt) {
    const std::size_t i = rowOf(trackbar);
    if (i == kScaleCount || updating_) return;
    // A thumb's move carries its position, which a later setting of the trackbar cannot change.
    const bool thumb = request == TB_THUMBPOSITION || request == TB_THUMBTRACK;
    const int position =
        thumb ? thumbAt : static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
    const bool key = request == TB_LINEUP || request == TB_LINEDOWN || request == TB_PAGEUP ||
                     request == TB_PAGEDOWN;
    const std::optional<int> taken = trackMove(position, session_->view().scales[i].value, key);
    if (!taken) return;
    if (*taken != position) SendMessageW(trackbar, TBM_SETPOS, TRUE, *taken);
    session_->moveScale(i, trackValue(*taken), Clock::now());
    show();
}

// Repair...: what waits is written first, so that the list is of the file as it is; the
// dialog's OK makes every change in one write.
void SettingsWindow::repair() {
    session_->settle();
    show();
    if (session_->view().repairs.empty()) return;
    const std::vector<RepairItem> repairs = session_->view().repairs;
    const std::optional<std::vector<std::size_t>> chosen =
        askRepairs(window_, repairs, file_->name(), fonts_.message(), dpi_);
    const bool repaired = !chosen || session_->repair(*chosen);
    show();
    if (!repaired) showRefusal();
}

void SettingsWindow::revert() {
    if (session_->changedElsewhere() && !confirmRevert()) return;
    const bool reverted = session_->revert();
    show();
    if (!reverted) showRefusal();
}

// Revert also undoes what another program saved since the window opened: asked first.
bool SettingsWindow::confirmRevert() {
    const std::wstring question = words(msg::ask_revert);
    return MessageBoxW(window_, question.c_str(), words(msg::ask_revert_title).c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// A button's result is in the status, in view in the footer; a refusal, which leaves all as it
// was, in a message box too, which the player cannot pass over.
void SettingsWindow::showRefusal() {
    const std::wstring sentence = wide(session_->view().status);
    MessageBoxW(window_, sentence.c_str(), words(msg::window_title).c_str(),
                MB_OK | MB_ICONWARNING);
}

// The title names the folder whose Dwindler.ini the window edits, or the file named on the
// command line: the file the verdict and a help request speak of.
void SettingsWindow::showTitle() {
    const fs::path shown = titlePath(file_->lookedAtFolder(), file_->path());
    SetWindowTextW(window_, wide(windowTitle(utf8(shown.wstring()))).c_str());
}

// A sentence in the status for what went wrong unforeseen; the window goes on.
void SettingsWindow::showProblem(const std::string& what) {
    if (!status_) return;
    const std::string sentence = what.empty()
                                     ? say(msg::window_unexpected)
                                     : say(msg::window_unexpected_error, {{"error", what}});
    SetWindowTextW(status_, wide(sentence).c_str());
}

// Browse...: the folder picked is taken once the worker has seen RDR2.exe in it, so that a slow
// network folder never holds the window; meanwhile the game folder's row waits, as for a change.
void SettingsWindow::browse() {
    if (changing_ || elevated_ || !worker_) return;
    const std::optional<fs::path> picked = GameFolderRow::pick(window_);
    if (!picked) return;
    std::vector<fs::path> known = folderRow_.folders();
    if (gameFolder_) known.insert(known.begin(), *gameFolder_);
    changing_ = true;
    enableGameRow(false);
    submit([this, picked = *picked, known = std::move(known)]() -> Worker::Reply {
        try {
            const bool game = companion::holdsGame(picked);
            const fs::path folder = game ? knownAs(picked, known) : picked;
            return [this, folder, game] { browsed(folder, game); };
        } catch (const std::exception& error) {
            return gameRowProblem(error.what());
        }
    });
}

// A folder without RDR2.exe gets a message box that says so, and the window stays where it was.
void SettingsWindow::browsed(const fs::path& folder, bool holdsGame) {
    changing_ = false;
    enableGameRow(true);
    if (holdsGame) {
        switchTo(folder);
    } else {
        GameFolderRow::refuse(window_, folder);
    }
}

// Edits the Dwindler.ini of another game folder; a change still waiting is written first. The
// folder is one the drop-down holds, or one Browse... found to be none of them.
void SettingsWindow::switchTo(const fs::path& folder) {
    if (gameFolder_ == folder) return;
    session_->flush();
    gameFolder_ = folder;
    auto file = std::make_unique<DiskFile>(DiskFile::inGameFolder(folder));
    auto session = std::make_unique<Session>(*file);
    session_ = std::move(session);
    file_ = std::move(file);
    session_->open();
    askLookAround();
    folderRow_.add(folder);
    folderRow_.select(gameFolder_);
    showTitle();
    showPluginRow();
    show();
    layout();
}

}  // namespace settings_window
