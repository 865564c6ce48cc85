#include "tools/settings/window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "tools/settings/control_ids.h"
#include "tools/settings/disk_file.h"
#include "tools/settings/figures.h"

namespace settings_window {

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kPictureClass[] = L"DwindlerSettingsPicture";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 100;
constexpr UINT_PTR kSurroundingsTimer = 2;
constexpr UINT kSurroundingsMilliseconds = 2000;

// The trackbars count hundredths, from 0.1 to 3: the sizes that make sense in play, in steps
// fine enough to tune by feel. The arrow keys move five of them, Page Up and Down a quarter.
constexpr int kTrackMin = 10;
constexpr int kTrackMax = 300;
constexpr int kTrackLine = 5;
constexpr int kTrackPage = 25;

// The client area at 100 % scaling.
constexpr int kClientWidth = 840;
constexpr int kClientHeight = 664;

constexpr const wchar_t* kScaleNames[kScaleCount] = {L"&Men", L"&Women", L"&Animals", L"&Player"};

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
}

// An edit control shows line breaks only as CR LF.
std::wstring withWindowsLineEnds(const std::string& text) {
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return wide(crlf);
}

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

int trackPosition(float value) {
    if (std::isnan(value)) return kTrackMin;
    const float hundredths = std::round(value * 100.0f);
    return static_cast<int>(
        std::clamp(hundredths, static_cast<float>(kTrackMin), static_cast<float>(kTrackMax)));
}

unsigned dpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Windows 10 and later know each monitor's scaling; earlier ones one for the whole system.
    if (auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")))) {
        if (window) return getDpi(window);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

// The verdict pane is a multi-line edit, which keeps Tab and Esc for itself; a read-only one has
// no use for them, so they move on to the next control and close the window, as in the rest.
LRESULT CALLBACK verdictProcedure(HWND pane, UINT message, WPARAM w, LPARAM l, UINT_PTR,
                                  DWORD_PTR) {
    const LRESULT result = DefSubclassProc(pane, message, w, l);
    if (message == WM_GETDLGCODE) return result & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    return result;
}

struct Row {
    HWND label, trackbar, keyLabel, edit, note;
};

class SettingsWindow {
  public:
    SettingsWindow(fs::path path, bool named) : file_(std::move(path), named), session_(file_) {}

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCCREATE) {
            self =
                static_cast<SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->window_ = window;
        }
        if (!self) return DefWindowProcW(window, message, w, l);
        const LRESULT result = self->handle(message, w, l);
        if (message == WM_NCDESTROY) delete self;
        return result;
    }

    const View& view() const { return session_.view(); }
    unsigned dpi() const { return dpi_; }
    HFONT font() const { return font_; }

  private:
    LRESULT handle(UINT message, WPARAM w, LPARAM l) {
        switch (message) {
            case WM_CREATE:
                create();
                return 0;
            case WM_TIMER:
                if (w == kSurroundingsTimer) {
                    if (file_.lookAroundAgain()) session_.reviewVerdict();
                } else {
                    session_.tick(Clock::now());
                }
                show();
                return 0;
            case WM_HSCROLL:
                moved(reinterpret_cast<HWND>(l));
                return 0;
            case WM_COMMAND:
                command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
                return 0;
            case WM_DPICHANGED: {
                dpi_ = HIWORD(w);
                const RECT* suggested = reinterpret_cast<const RECT*>(l);
                SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                             suggested->right - suggested->left, suggested->bottom - suggested->top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                layout();
                return 0;
            }
            case WM_CTLCOLORSTATIC:
                return coloured(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
            case WM_NEXTDLGCTL: {
                // What a dialog does, asked by the dialog keyboard handling for a label's
                // mnemonic: the control given, or the next (or previous) one Tab reaches.
                HWND target = LOWORD(l) ? reinterpret_cast<HWND>(w)
                                        : GetNextDlgTabItem(window_, GetFocus(), w != 0);
                if (target) SetFocus(target);
                return 0;
            }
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
                KillTimer(window_, kTickTimer);
                KillTimer(window_, kSurroundingsTimer);
                if (font_) DeleteObject(font_);
                if (verdictFont_) DeleteObject(verdictFont_);
                PostQuitMessage(0);
                return 0;
        }
        return DefWindowProcW(window_, message, w, l);
    }

    HWND add(const wchar_t* type, const wchar_t* text, DWORD style, int id, DWORD extended = 0) {
        return CreateWindowExW(extended, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               GetModuleHandleW(nullptr), this);
    }

    // The controls, in the order Tab visits them; each label just before its control.
    void create() {
        enabledBox_ = add(WC_BUTTONW, L"&Enabled", WS_TABSTOP | BS_CHECKBOX, kEnabledBox);
        enabledNote_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kEnabledNote);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            const int id = static_cast<int>(i);
            Row& row = rows_[i];
            row.label = add(WC_STATICW, kScaleNames[i], SS_LEFT, kScaleLabel + id);
            row.trackbar = add(TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS,
                               kScaleTrackbar + id);
            SendMessageW(row.trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(kTrackMin, kTrackMax));
            SendMessageW(row.trackbar, TBM_SETTICFREQ, kTrackPage, 0);
            SendMessageW(row.trackbar, TBM_SETLINESIZE, 0, kTrackLine);
            SendMessageW(row.trackbar, TBM_SETPAGESIZE, 0, kTrackPage);
            const std::wstring key = wide(kScaleKeys[i].key) + L" =";
            row.keyLabel =
                add(WC_STATICW, key.c_str(), SS_RIGHT | SS_NOPREFIX, kScaleKeyLabel + id);
            row.edit =
                add(WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, kScaleEdit + id, WS_EX_CLIENTEDGE);
            row.note = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kScaleNote + id);
        }
        picture_ = add(kPictureClass, L"Sizes", 0, kPicture);
        verdictLabel_ =
            add(WC_STATICW, L"&Verdict: what the plug-in reads", SS_LEFT, kVerdictLabel);
        verdict_ = add(WC_EDITW, L"",
                       WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                       kVerdict, WS_EX_CLIENTEDGE);
        SetWindowSubclass(verdict_, verdictProcedure, 0, 0);
        status_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kStatus);
        revert_ = add(WC_BUTTONW, L"&Revert", WS_TABSTOP | BS_PUSHBUTTON, kRevert);

        // The window was sized for the system's scaling; the monitor it opened on may have
        // another.
        const unsigned created = dpi_;
        dpi_ = dpiOf(window_);
        if (dpi_ != created) fitClientArea();
        layout();
        session_.open();
        show();
        SetTimer(window_, kTickTimer, kTickMilliseconds, nullptr);
        SetTimer(window_, kSurroundingsTimer, kSurroundingsMilliseconds, nullptr);
    }

    void fitClientArea() {
        RECT size{0, 0, px(kClientWidth), px(kClientHeight)};
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
        const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        AdjustWindowRectEx(&size, style, FALSE, extended);
        SetWindowPos(window_, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    int px(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

    void place(HWND control, int x, int y, int width, int height) {
        MoveWindow(control, px(x), px(y), px(width), px(height), TRUE);
    }

    // Positions in pixels at 96 dots per inch, scaled to the window's.
    void layout() {
        if (font_) DeleteObject(font_);
        font_ = CreateFontW(-MulDiv(9, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE,
                            FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                            CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
        if (verdictFont_) DeleteObject(verdictFont_);
        // The report lines up its columns with spaces: a font of one width for every letter.
        verdictFont_ =
            CreateFontW(-MulDiv(9, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        CLEARTYPE_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
        place(enabledBox_, 12, 12, 80, 24);
        place(enabledNote_, 96, 8, 404, 64);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            const int y = 76 + static_cast<int>(i) * 84;
            place(rows_[i].label, 12, y + 6, 64, 20);
            place(rows_[i].trackbar, 76, y, 200, 32);
            place(rows_[i].keyLabel, 280, y + 6, 130, 20);
            place(rows_[i].edit, 414, y + 3, 86, 24);
            place(rows_[i].note, 12, y + 34, 488, 48);
        }
        place(picture_, 512, 12, 316, 396);
        place(verdictLabel_, 12, 416, 488, 20);
        place(verdict_, 12, 438, 816, 160);
        place(status_, 12, 606, 700, 48);
        place(revert_, 728, 606, 100, 28);
        EnumChildWindows(
            window_,
            [](HWND child, LPARAM font) -> BOOL {
                SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(font_));
        SendMessageW(verdict_, WM_SETFONT, reinterpret_cast<WPARAM>(verdictFont_), TRUE);
        InvalidateRect(picture_, nullptr, TRUE);
    }

    // The controls as the session holds them; a control that already shows its value is left
    // alone, so that the caret in a box stays where the player has it.
    void show() {
        const View& view = session_.view();
        const bool fromFile = shownRevision_ != session_.fileRevision();
        shownRevision_ = session_.fileRevision();
        updating_ = true;
        const WPARAM check = view.enabled ? BST_CHECKED : BST_UNCHECKED;
        if (SendMessageW(enabledBox_, BM_GETCHECK, 0, 0) != static_cast<LRESULT>(check)) {
            SendMessageW(enabledBox_, BM_SETCHECK, check, 0);
        }
        setText(enabledNote_, wide(view.enabledNote), true);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            const ScaleRow& row = view.scales[i];
            setText(rows_[i].edit, wide(row.text), fromFile || GetFocus() != rows_[i].edit);
            setText(rows_[i].note, wide(row.note), true);
            const int position = trackPosition(row.value);
            if (SendMessageW(rows_[i].trackbar, TBM_GETPOS, 0, 0) != position) {
                SendMessageW(rows_[i].trackbar, TBM_SETPOS, TRUE, position);
            }
        }
        setText(status_, wide(view.status), true);
        setText(verdict_, withWindowsLineEnds(view.verdict), true);
        updating_ = false;
        InvalidateRect(picture_, nullptr, FALSE);
    }

    void setText(HWND control, const std::wstring& text, bool allowed) {
        if (allowed && textOf(control) != text) SetWindowTextW(control, text.c_str());
    }

    std::size_t rowOf(HWND control) const {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (rows_[i].trackbar == control || rows_[i].edit == control) return i;
        }
        return kScaleCount;
    }

    // A trackbar moved, by mouse, keys or a program: its position is the new value, unless it
    // only stands at its end for a value beyond it.
    void moved(HWND trackbar) {
        const std::size_t i = rowOf(trackbar);
        if (i == kScaleCount || updating_) return;
        const int position = static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
        if (position == trackPosition(session_.view().scales[i].value)) return;
        session_.moveScale(i, static_cast<float>(position) / 100.0f, Clock::now());
        show();
    }

    void command(int id, int code, HWND control) {
        if (id == IDCANCEL) {
            close();
        } else if (id == kEnabledBox && code == BN_CLICKED) {
            // The box does not check itself (BS_CHECKBOX): each click, from the mouse, the
            // keyboard or a program, switches the value once, and the box shows the value.
            session_.setEnabled(!session_.view().enabled, Clock::now());
            show();
        } else if (id == kRevert && code == BN_CLICKED) {
            session_.revert();
            show();
        } else if (code == EN_CHANGE && !updating_ && rowOf(control) != kScaleCount) {
            session_.typeScale(rowOf(control), utf8(textOf(control)), Clock::now());
            show();
        }
    }

    // Notes and the status in the colour of a warning when they hold one.
    LRESULT coloured(HDC dc, HWND control) {
        LRESULT brush = DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(control));
        if (control == enabledNote_) SetTextColor(dc, RGB(170, 30, 30));
        for (const Row& row : rows_) {
            if (row.note == control) SetTextColor(dc, RGB(170, 30, 30));
        }
        return brush;
    }

    // A change still waiting is written before the window goes.
    void close() {
        session_.flush();
        DestroyWindow(window_);
    }

    DiskFile file_;
    Session session_;
    HWND window_ = nullptr;
    HWND enabledBox_ = nullptr, enabledNote_ = nullptr, picture_ = nullptr, verdictLabel_ = nullptr,
         verdict_ = nullptr, status_ = nullptr, revert_ = nullptr;
    std::array<Row, kScaleCount> rows_{};
    HWND focused_ = nullptr;
    HFONT font_ = nullptr;
    HFONT verdictFont_ = nullptr;
    unsigned dpi_ = dpiOf(nullptr);
    unsigned shownRevision_ = 0;
    bool updating_ = false;
};

LRESULT CALLBACK pictureProcedure(HWND picture, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            picture, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(picture, message, w, l);
    const auto* owner =
        reinterpret_cast<const SettingsWindow*>(GetWindowLongPtrW(picture, GWLP_USERDATA));
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(picture, &paint);
    RECT area;
    GetClientRect(picture, &area);
    // Drawn off screen first, so that a dragged slider does not make it flicker.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    drawPicture(memory, area, owner->view(), owner->dpi(), owner->font());
    BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(picture, &paint);
    return 0;
}

}  // namespace

bool registerClasses(HINSTANCE instance) {
    WNDCLASSEXW main{};
    main.cbSize = sizeof(main);
    main.lpfnWndProc = SettingsWindow::procedure;
    main.hInstance = instance;
    main.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    main.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    main.lpszClassName = kWindowClass;
    main.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof(picture);
    picture.lpfnWndProc = pictureProcedure;
    picture.hInstance = instance;
    picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    picture.lpszClassName = kPictureClass;
    return RegisterClassExW(&main) && RegisterClassExW(&picture);
}

HWND createSettingsWindow(HINSTANCE instance, const fs::path* path, int show) {
    const bool named = path != nullptr;
    const fs::path file = named ? *path : fs::path(L"Dwindler.ini");
    std::error_code error;
    const fs::path folder = fs::absolute(file, error).parent_path();
    const std::wstring title = L"Dwindler settings - " + folder.wstring();

    auto* owner = new SettingsWindow(file, named);
    const int dpi = static_cast<int>(dpiOf(nullptr));
    RECT size{0, 0, MulDiv(kClientWidth, dpi, 96), MulDiv(kClientHeight, dpi, 96)};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRectEx(&size, style, FALSE, WS_EX_CONTROLPARENT);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, title.c_str(), style,
                                  CW_USEDEFAULT, CW_USEDEFAULT, size.right - size.left,
                                  size.bottom - size.top, nullptr, nullptr, instance, owner);
    // A window that failed after it was made has freed `owner` on its way out; one that failed
    // before keeps it until the process ends, a moment later.
    if (!window) return nullptr;
    ShowWindow(window, show);
    UpdateWindow(window);
    return window;
}

}  // namespace settings_window
