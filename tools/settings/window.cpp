// The window procedure and its dispatch by message kind; the window's making and closing.
#include "tools/settings/window.h"

#include <commctrl.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "companion/install/game_find.h"
#include "companion/install/plugin_install.h"
#include "companion/install/program_folder.h"
#include "companion/words/messages.h"
#include "tools/settings/control_ids.h"
#include "tools/settings/picture_window.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

using companion::say;
namespace msg = companion::msg;

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool hasVisibleStyle(HWND control) {
    return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring words(msg::Id id, std::initializer_list<companion::Placeholder> values) {
    return wide(say(id, values));
}

SettingsWindow::SettingsWindow(const fs::path& path, bool named, bool chooseGame,
                               std::vector<companion::GameInstall> installs)
    : chooseGame_(chooseGame), pluginRow_(!named), installs_(std::move(installs)) {
    beside_ = companion::programFolder();
    besidePlugin_ = companion::entryNamed(beside_, "dwindler.asi").has_value();
    if (besidePlugin_) besideVersion_ = companion::readFileVersion(beside_ / "Dwindler.asi");
    if (chooseGame_) {
        if (const auto chosen = companion::preferredInstall(installs_)) {
            gameFolder_ = installs_[*chosen].folder;
        }
    }
    file_ = gameFolder_ ? std::make_unique<DiskFile>(DiskFile::inGameFolder(*gameFolder_))
                        : std::make_unique<DiskFile>(path, named);
    session_ = std::make_unique<Session>(*file_);
}

LRESULT CALLBACK SettingsWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
        self->elevatedSave_.attach(window);
    }
    if (!self) return DefWindowProcW(window, message, w, l);
    LRESULT result = 0;
    // No exception may leave a window procedure: the system's frames above it are C.
    try {
        result = self->handle(message, w, l);
    } catch (const std::exception& error) {
        self->showProblem(error.what());
    } catch (...) {
        self->showProblem("");
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete self;
    }
    return result;
}

LRESULT SettingsWindow::handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CREATE:
            return create() ? 0 : -1;
        case WM_TIMER:
            if (w == kSurroundingsTimer) {
                askLookAround();
            } else {
                session_->tick(Clock::now());
                elevatedSave_.afterWrites(*session_, *file_);
                show();
            }
            return 0;
        case kWorkDone:
            workDone(l);
            return 0;
        case WM_ENABLE:
            // Sent as a question closes, before the code that asked has its answer: the held
            // replies run after that code, from the queue.
            if (w) PostMessageW(window_, kRunHeldReplies, 0, 0);
            return 0;
        case kRunHeldReplies:
            runHeldReplies();
            return 0;
        case kElevatedEnded:
            elevatedEnded(static_cast<DWORD>(w));
            return 0;
        case kElevatedSaveEnded:
            elevatedSave_.ended(static_cast<DWORD>(w), *session_, *file_);
            show();
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
        case WM_NEXTDLGCTL:
        case kFocusMoved:
            return scrolled(message, w, l);
        case WM_SIZE:
            if (created_) layout();
            return 0;
        case WM_GETMINMAXINFO:
            minimumSize(reinterpret_cast<MINMAXINFO*>(l));
            return 0;
        case WM_WINDOWPOSCHANGING:
            keepMinimum(reinterpret_cast<WINDOWPOS*>(l));
            return DefWindowProcW(window_, message, w, l);
        case WM_DPICHANGED:
            dpiChanged(HIWORD(w), *reinterpret_cast<const RECT*>(l));
            return 0;
        case WM_COMMAND:
            command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
            return 0;
        case WM_NOTIFY:
            if (tipOf(reinterpret_cast<NMHDR*>(l))) return 0;
            return DefWindowProcW(window_, message, w, l);
        case WM_CTLCOLORSTATIC:
            return coloured(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
        case WM_ACTIVATE:
            // The control that had the keyboard gets it back when the window does.
            if (LOWORD(w) == WA_INACTIVE) {
                focused_ = GetFocus();
            } else {
                SetFocus(focused_ && IsChild(window_, focused_) ? focused_ : enabledBox_);
            }
            return 0;
        case WM_CLOSE:
            close();
            return 0;
        case WM_DESTROY:
            destroyed();
            return 0;
        case WM_NCDESTROY:
            fonts_.release();
            return DefWindowProcW(window_, message, w, l);
    }
    return DefWindowProcW(window_, message, w, l);
}

// What moves the pane's content: its scroll bars (passed on by the pane), the wheel, and the
// keyboard reaching a control scrolled out of view. A trackbar's moves come as WM_HSCROLL too,
// naming it.
LRESULT SettingsWindow::scrolled(UINT message, WPARAM w, LPARAM l) {
    bool movedContent = false;
    switch (message) {
        case WM_HSCROLL:
            if (l != 0) {
                moved(reinterpret_cast<HWND>(l), LOWORD(w), static_cast<short>(HIWORD(w)));
                return 0;
            }
            movedContent = pane_.scroll(SB_HORZ, LOWORD(w), lineHeight_);
            break;
        case WM_VSCROLL:
            movedContent = pane_.scroll(SB_VERT, LOWORD(w), lineHeight_);
            break;
        case WM_MOUSEWHEEL:
            movedContent =
                pane_.scrollBy(SB_VERT, -GET_WHEEL_DELTA_WPARAM(w) * lineHeight_ * 3 / WHEEL_DELTA);
            break;
        case WM_NEXTDLGCTL: {
            // What a dialog does, asked by the dialog keyboard handling for a label's
            // mnemonic: the control given, or the next (or previous) one Tab reaches, scrolled
            // into view.
            HWND target = LOWORD(l) ? reinterpret_cast<HWND>(w)
                                    : GetNextDlgTabItem(window_, GetFocus(), w != 0);
            if (target) SetFocus(target);
            movedContent = pane_.bringIntoView(target);
            break;
        }
        case kFocusMoved:
            movedContent = pane_.bringIntoView(GetFocus());
            break;
    }
    if (movedContent) layout();
    return 0;
}

void SettingsWindow::command(int id, int code, HWND control) {
    if (id == IDCANCEL) {
        close();
    } else if (id == kEnabledBox && code == BN_CLICKED) {
        // The box does not check itself (BS_CHECKBOX): each click, from the mouse, the
        // keyboard or a program, switches the value once, and the box shows the value.
        session_->setEnabled(!session_->view().enabled, Clock::now());
        show();
    } else if (id == kNormalSizes && code == BN_CLICKED) {
        session_->normalSizes(Clock::now());
        show();
    } else if (id == kRevert && code == BN_CLICKED) {
        revert();
    } else if (id == kRepair && code == BN_CLICKED) {
        repair();
    } else if (id == kCopyHelp && code == BN_CLICKED) {
        copyHelpText();
    } else if (id == kBrowse && code == BN_CLICKED) {
        browse();
    } else if (id == kFolderList && code == CBN_SELCHANGE) {
        if (const std::optional<fs::path> folder = folderRow_.selected()) switchTo(*folder);
    } else if ((id == kInstall || id == kRemove) && code == BN_CLICKED) {
        changePlugin(id == kInstall);
    } else if (code == EN_CHANGE && !updating_ && rowOf(control) != kScaleCount) {
        session_->typeScale(rowOf(control), utf8(textOf(control)), Clock::now());
        show();
    }
}

void SettingsWindow::tell(const std::string& sentence) {
    session_->tell(sentence);
    show();
}

// A change still waiting is written before the window goes. While a question or a dialog of
// the window is up, which disables it, the window stays (a close from the taskbar, say): the code
// that asked goes on with the answer, and with this object.
void SettingsWindow::close() {
    if (!IsWindowEnabled(window_)) return;
    session_->flush();
    if (!elevatedSave_.mayClose(*session_, *file_)) {
        show();
        return;
    }
    DestroyWindow(window_);
}

void SettingsWindow::destroyed() {
    accessible_.forget();
    KillTimer(window_, kTickTimer);
    KillTimer(window_, kSurroundingsTimer);
    stopThreads();
    PostQuitMessage(0);
}

bool registerClasses(HINSTANCE instance) {
    WNDCLASSEXW main{};
    main.cbSize = sizeof(main);
    main.lpfnWndProc = SettingsWindow::procedure;
    main.hInstance = instance;
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    main.lpszClassName = kWindowClass;
    main.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    if (!RowsPane::registerClass(instance)) return false;
    return RegisterClassExW(&main) && registerPictureClass(instance);
}

void keepFocusInView(HWND window) { SendMessageW(window, kFocusMoved, 0, 0); }

HWND createSettingsWindow(HINSTANCE instance, const fs::path* path, int show,
                          const std::string& notice) {
    const bool named = path != nullptr;
    const fs::path file = named ? *path : fs::path(L"Dwindler.ini");
    // Started anywhere but a game folder, with no file named: the game is looked for.
    std::error_code error;
    const bool chooseGame = !named && !companion::holdsGame(fs::current_path(error));
    std::vector<companion::GameInstall> installs;
    // A store file or a folder that the search cannot take (memory it would need, a name the
    // system refuses) leaves the window without the installs found: Browse... still finds one.
    // Only their folders are shown: the pieces in each (loaders of up to 8 MiB to recognise)
    // are not read.
    try {
        if (chooseGame) installs = companion::findInstallsHere();
    } catch (const std::exception&) {
        installs.clear();
    }

    auto* owner = new SettingsWindow(file, named, chooseGame, std::move(installs));
    // Made small and hidden; it sizes itself to its monitor's work area as it is created, and
    // names the folder in its title.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    HWND window =
        CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, words(msg::window_title).c_str(), style,
                        CW_USEDEFAULT, CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, owner);
    // A window that failed after it was made has freed `owner` on its way out; one that failed
    // before keeps it until the process ends, a moment later.
    if (!window) return nullptr;
    if (!notice.empty()) owner->tell(notice);
    ShowWindow(window, show);
    UpdateWindow(window);
    return window;
}

}  // namespace settings_window
