#include "tools/settings/window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companion/command_line.h"
#include "companion/install/file_version.h"
#include "companion/install/game_find.h"
#include "companion/install/plugin_install.h"
#include "companion/install/program_folder.h"
#include "companion/settings/verdict.h"
#include "companion/words/messages.h"
#include "companion/words/report_output.h"
#include "companion/words/support_text.h"
#include "scale_text.h"
#include "tools/settings/accessibility.h"
#include "tools/settings/control_ids.h"
#include "tools/settings/control_moves.h"
#include "tools/settings/disk_file.h"
#include "tools/settings/figures.h"
#include "tools/settings/footer.h"
#include "tools/settings/layout.h"
#include "tools/settings/repair_dialog.h"
#include "tools/settings/rows_pane.h"
#include "tools/settings/scale_looks.h"
#include "tools/settings/utf16.h"
#include "version.h"

namespace settings_window {

namespace {

namespace fs = std::filesystem;
using companion::say;
namespace msg = companion::msg;

constexpr wchar_t kPictureClass[] = L"DwindlerSettingsPicture";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 100;
constexpr UINT_PTR kSurroundingsTimer = 2;
constexpr UINT kSurroundingsMilliseconds = 2000;
// The look around, made on a thread of its own, posts its result with this message.
constexpr UINT kSurroundingsLooked = WM_APP + 1;
// The elevated copy of this program ended: its exit status in wParam.
constexpr UINT kElevatedEnded = WM_APP + 2;
// The keyboard may have moved the focus: to a control scrolled out of view, which then
// scrolls into it.
constexpr UINT kFocusMoved = WM_APP + 3;
// For the tests, which cannot elevate under Wine: a program started in place of the elevated
// copy of this one, with the same arguments.
constexpr wchar_t kElevatedStandIn[] = L"DWINDLER_ELEVATED_STAND_IN";

// What the look around found, and where it looked.
struct Looked {
    fs::path folder;
    companion::Surroundings around;
};

// The trackbars count hundredths, from 0.1 to 3: the sizes that make sense in play, in steps
// fine enough to tune by feel. The arrow keys move five of them, Page Up and Down a quarter.
constexpr int kTrackMin = 10;
constexpr int kTrackMax = 300;
constexpr int kTrackLine = 5;
constexpr int kTrackPage = 25;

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

// The system's message font at `dpi`: what dialogs and message boxes use, in the face and size
// the player chose.
LOGFONTW messageFont(unsigned dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    if (auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")))) {
        if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
            return metrics.lfMessageFont;
        }
    }
    // Older systems give it at the system's DPI.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const unsigned system = dpiOf(nullptr);
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    return metrics.lfMessageFont;
}

// The verdict's font: one width for every letter, and twice that for a Chinese, Japanese or
// Korean character, so that the report's columns line up as in a console. Consolas has no such
// characters; each of these languages has a font of its own that Windows ships.
const wchar_t* verdictFace(companion::Language language) {
    switch (language) {
        case companion::Language::ja:
            return L"MS Gothic";
        case companion::Language::ko:
            return L"GulimChe";
        case companion::Language::zhHans:
            return L"NSimSun";
        case companion::Language::zhHant:
            return L"MingLiU";
        default:
            return L"Consolas";
    }
}

// The verdict pane is a multi-line edit, which keeps Tab and Esc for itself; a read-only one has
// no use for them, so they move on to the next control and close the window, as in the rest.
LRESULT CALLBACK verdictProcedure(HWND pane, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                  DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(pane, verdictProcedure, id);
    const LRESULT result = DefSubclassProc(pane, message, w, l);
    if (message == WM_GETDLGCODE) return result & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    return result;
}

// Text measured with a font, as the controls draw it.
class GdiMeasure : public TextMeasure {
  public:
    GdiMeasure(HWND window, HFONT font) : window_(window), dc_(GetDC(window)) {
        previous_ = SelectObject(dc_, font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        lineHeight_ = metrics.tmHeight;
    }
    ~GdiMeasure() override {
        SelectObject(dc_, previous_);
        ReleaseDC(window_, dc_);
    }
    GdiMeasure(const GdiMeasure&) = delete;
    GdiMeasure& operator=(const GdiMeasure&) = delete;

    int width(const std::string& text) const override {
        const std::wstring shown = wide(text);
        RECT box{0, 0, 0, 0};
        // The labels' mnemonics are drawn as an underline, not as '&'.
        DrawTextW(dc_, shown.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
        return box.right;
    }
    int height(const std::string& text, int width) const override {
        const std::wstring shown = wide(text);
        RECT box{0, 0, width, 0};
        DrawTextW(dc_, shown.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return box.bottom;
    }
    int lineHeight() const override { return lineHeight_; }

  private:
    HWND window_;
    HDC dc_;
    HGDIOBJ previous_;
    int lineHeight_ = 0;
};

struct Row {
    HWND label, trackbar, lowEnd, highEnd, keyLabel, edit, note;
};

// Whether a control is shown, whether or not its window is yet.
bool hasVisibleStyle(HWND control) {
    return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The tooltips, one sentence or two each: what the control does, and what it takes.
std::string trackbarTip(std::size_t i) {
    return say(kScaleLooks[i].sliderTip, {{"key", kScaleKeys[i].key}});
}

std::string editTip(std::size_t i) {
    return say(kScaleLooks[i].boxTip, {{"key", kScaleKeys[i].key}});
}

// A message of the catalogue, for the system's wide-character calls.
std::wstring words(msg::Id id, std::initializer_list<companion::Placeholder> values = {}) {
    return wide(say(id, values));
}

class SettingsWindow {
  public:
    // `chooseGame`: started outside a game folder with no file named, the window edits the
    // Dwindler.ini of a game folder it found (`installs`), or one the player browses to. With
    // no file named, the footer says what the game folder needs of the plug-in.
    SettingsWindow(const fs::path& path, bool named, bool chooseGame,
                   std::vector<companion::FoundInstall> installs)
        : chooseGame_(chooseGame), pluginRow_(!named), installs_(std::move(installs)) {
        beside_ = companion::programFolder();
        besidePlugin_ = companion::entryNamed(beside_, "dwindler.asi").has_value();
        if (besidePlugin_) besideVersion_ = companion::readFileVersion(beside_ / "Dwindler.asi");
        if (chooseGame_) {
            std::vector<companion::GameInstall> found;
            found.reserve(installs_.size());
            for (const companion::FoundInstall& install : installs_)
                found.push_back(install.install);
            if (const auto chosen = companion::preferredInstall(found)) {
                gameFolder_ = found[*chosen].folder;
            }
        }
        file_ = gameFolder_ ? std::make_unique<DiskFile>(DiskFile::inGameFolder(*gameFolder_))
                            : std::make_unique<DiskFile>(path, named);
        session_ = std::make_unique<Session>(*file_);
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<SettingsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCCREATE) {
            self =
                static_cast<SettingsWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->window_ = window;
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

    const View& view() const { return session_->view(); }
    unsigned dpi() const { return dpi_; }
    HFONT font() const { return font_; }
    // The picture's captions: the value as the box shows it.
    std::string captionText(std::size_t i) const {
        const ScaleRow& row = session_->view().scales[i];
        const ScaleConversion conversion = convertScale(row.text);
        const bool plain = conversion.error == ScaleError::None && conversion.value == row.value &&
                           row.text.find_first_not_of("0123456789.-+eE") == std::string::npos;
        return plain ? row.text : scaleText(row.value);
    }

  private:
    LRESULT handle(UINT message, WPARAM w, LPARAM l) {
        switch (message) {
            case WM_CREATE:
                return create() ? 0 : -1;
            case WM_TIMER:
                if (w == kSurroundingsTimer) {
                    startLookAround();
                } else {
                    session_->tick(Clock::now());
                    show();
                }
                return 0;
            case kSurroundingsLooked: {
                std::unique_ptr<Looked> looked(reinterpret_cast<Looked*>(l));
                joinLookAround();
                // A look at a folder left meanwhile is of no use.
                if (looked->folder == file_->lookedAtFolder()) {
                    takeSurroundings(std::move(looked->around));
                }
                return 0;
            }
            // The pane's scroll bars, passed on by the pane; a trackbar's moves name it.
            case WM_HSCROLL:
                if (l == 0) {
                    if (pane_.scroll(SB_HORZ, LOWORD(w), lineHeight_)) layout();
                } else {
                    moved(reinterpret_cast<HWND>(l), LOWORD(w));
                }
                return 0;
            case WM_VSCROLL:
                if (pane_.scroll(SB_VERT, LOWORD(w), lineHeight_)) layout();
                return 0;
            case WM_MOUSEWHEEL:
                if (pane_.scrollBy(SB_VERT,
                                   -GET_WHEEL_DELTA_WPARAM(w) * lineHeight_ * 3 / WHEEL_DELTA)) {
                    layout();
                }
                return 0;
            case WM_SIZE:
                if (created_) layout();
                return 0;
            case WM_GETMINMAXINFO:
                minimumSize(reinterpret_cast<MINMAXINFO*>(l));
                return 0;
            case WM_WINDOWPOSCHANGING:
                keepMinimum(reinterpret_cast<WINDOWPOS*>(l));
                return DefWindowProcW(window_, message, w, l);
            case WM_COMMAND:
                command(LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
                return 0;
            case WM_NOTIFY:
                if (tipOf(reinterpret_cast<NMHDR*>(l))) return 0;
                return DefWindowProcW(window_, message, w, l);
            case WM_DPICHANGED: {
                dpi_ = HIWORD(w);
                makeFonts();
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
                // mnemonic: the control given, or the next (or previous) one Tab reaches,
                // scrolled into view.
                HWND target = LOWORD(l) ? reinterpret_cast<HWND>(w)
                                        : GetNextDlgTabItem(window_, GetFocus(), w != 0);
                if (target) SetFocus(target);
                if (pane_.bringIntoView(target)) layout();
                return 0;
            }
            case kFocusMoved: {
                if (pane_.bringIntoView(GetFocus())) layout();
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
            case kElevatedEnded:
                elevatedEnded(static_cast<DWORD>(w));
                return 0;
            case WM_DESTROY:
                accessible_.forget();
                KillTimer(window_, kTickTimer);
                KillTimer(window_, kSurroundingsTimer);
                stopThreads();
                PostQuitMessage(0);
                return 0;
            case WM_NCDESTROY:
                if (font_) DeleteObject(font_);
                if (verdictFont_) DeleteObject(verdictFont_);
                font_ = verdictFont_ = nullptr;
                return DefWindowProcW(window_, message, w, l);
        }
        return DefWindowProcW(window_, message, w, l);
    }

    // A sentence in the status for what went wrong unforeseen; the window goes on.
    void showProblem(const std::string& what) {
        if (!status_) return;
        const std::string sentence = what.empty()
                                         ? say(msg::window_unexpected)
                                         : say(msg::window_unexpected_error, {{"error", what}});
        SetWindowTextW(status_, wide(sentence).c_str());
    }

    // A control in the pane while `scrolled_`, else in the footer.
    HWND add(const wchar_t* type, const wchar_t* text, DWORD style, int id, DWORD extended = 0) {
        HWND control = CreateWindowExW(extended, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0,
                                       0, scrolled_ ? pane_.handle() : window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), this);
        if (!control) complete_ = false;
        return control;
    }

    // The controls, in the order Tab visits them: what scrolls, then the footer; each label
    // just before its control. False when one could not be made: the window is then not made
    // at all.
    bool create() {
        if (!pane_.create(window_, kRowsPane)) return false;
        scrolled_ = true;
        createScrolled();
        scrolled_ = false;
        createFooter();
        if (!complete_) return false;
        for (const Row& row : rows_) accessible_.nameByLabel(row.label, {row.trackbar, row.edit});
        accessible_.namePicture(picture_, words(msg::picture_name));
        fillFolderList();
        showTitle();
        showPluginRow();
        addTooltips();

        dpi_ = dpiOf(window_);
        makeFonts();
        session_->open();
        show();
        fitWorkArea();
        created_ = true;
        layout();
        SetTimer(window_, kTickTimer, kTickMilliseconds, nullptr);
        SetTimer(window_, kSurroundingsTimer, kSurroundingsMilliseconds, nullptr);
        return true;
    }

    // In the pane: the game folder's row, the settings, the picture and the verdict.
    void createScrolled() {
        if (chooseGame_) {
            folderLabel_ =
                add(WC_STATICW, words(msg::label_game_folder).c_str(), SS_LEFT, kFolderLabel);
            folderList_ =
                add(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kFolderList);
            browse_ = add(WC_BUTTONW, words(msg::button_browse).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
                          kBrowse);
        }
        enabledBox_ = add(WC_BUTTONW, words(msg::label_enabled).c_str(), WS_TABSTOP | BS_CHECKBOX,
                          kEnabledBox);
        // A note tells its whole story in its tooltip, which a note must take the mouse for.
        enabledNote_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kEnabledNote);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            const int id = static_cast<int>(i);
            Row& row = rows_[i];
            row.label =
                add(WC_STATICW, wide(say(kScaleLooks[i].label)).c_str(), SS_LEFT, kScaleLabel + id);
            // Down is left: Up, Page Up and Right make the value larger.
            row.trackbar =
                add(TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_AUTOTICKS | TBS_DOWNISLEFT,
                    kScaleTrackbar + id);
            if (row.trackbar) {
                SendMessageW(row.trackbar, TBM_SETRANGE, FALSE, MAKELPARAM(kTrackMin, kTrackMax));
                SendMessageW(row.trackbar, TBM_SETTICFREQ, kTrackPage, 0);
                SendMessageW(row.trackbar, TBM_SETLINESIZE, 0, kTrackLine);
                SendMessageW(row.trackbar, TBM_SETPAGESIZE, 0, kTrackPage);
            }
            row.lowEnd = add(WC_STATICW, L"0.1", SS_LEFT | SS_NOPREFIX, kScaleLowEnd + id);
            row.highEnd = add(WC_STATICW, L"3", SS_RIGHT | SS_NOPREFIX, kScaleHighEnd + id);
            const std::wstring key = wide(kScaleKeys[i].key) + L" =";
            row.keyLabel =
                add(WC_STATICW, key.c_str(), SS_RIGHT | SS_NOPREFIX, kScaleKeyLabel + id);
            row.edit =
                add(WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, kScaleEdit + id, WS_EX_CLIENTEDGE);
            row.note = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kScaleNote + id);
        }
        picture_ = add(kPictureClass, words(msg::picture_name).c_str(), 0, kPicture);
        verdictLabel_ = add(WC_STATICW, words(msg::label_verdict).c_str(), SS_LEFT, kVerdictLabel);
        verdict_ = add(WC_EDITW, L"",
                       WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                       kVerdict, WS_EX_CLIENTEDGE);
        if (verdict_) SetWindowSubclass(verdict_, verdictProcedure, 0, 0);
    }

    // In the footer, which never scrolls: the plug-in's row, the banner while the file has
    // mistakes, and the status beside the buttons that act.
    void createFooter() {
        rule_ = add(WC_STATICW, L"", SS_ETCHEDHORZ, kFooterRule);
        if (pluginRow_) {
            pluginSentence_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kPluginSentence);
            install_ = add(WC_BUTTONW, words(msg::button_install).c_str(),
                           WS_TABSTOP | BS_PUSHBUTTON, kInstall);
            remove_ = add(WC_BUTTONW, words(msg::button_remove).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
                          kRemove);
        }
        banner_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kBanner);
        repair_ =
            add(WC_BUTTONW, words(msg::button_repair).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRepair);
        // The status wraps, and can be selected and copied, like a message box's text.
        status_ = add(WC_EDITW, L"", ES_MULTILINE | ES_READONLY, kStatus);
        copyHelp_ = add(WC_BUTTONW, words(msg::button_copy_help).c_str(),
                        WS_TABSTOP | BS_PUSHBUTTON, kCopyHelp);
        normalSizes_ = add(WC_BUTTONW, words(msg::button_normal_sizes).c_str(),
                           WS_TABSTOP | BS_PUSHBUTTON, kNormalSizes);
        revert_ =
            add(WC_BUTTONW, words(msg::button_revert).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRevert);
    }

    void addTooltip(HWND control, const std::string& text, bool asked = false) {
        tips_.push_back(wide(text));
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = asked ? LPSTR_TEXTCALLBACKW : tips_.back().data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    void addTooltips() {
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (!tooltip_) return;  // a window without tooltips still works
        tips_.reserve(10 + 3 * kScaleCount);
        addTooltip(enabledBox_, say(msg::tip_enabled));
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            addTooltip(rows_[i].trackbar, trackbarTip(i));
            addTooltip(rows_[i].edit, editTip(i));
        }
        addTooltip(normalSizes_, say(msg::tip_normal_sizes));
        addTooltip(repair_, say(msg::tip_repair));
        // The notes' tooltips follow the file: asked for as they show.
        for (HWND note :
             {enabledNote_, rows_[0].note, rows_[1].note, rows_[2].note, rows_[3].note}) {
            addTooltip(note, "", true);
        }
        addTooltip(revert_, say(msg::tip_revert));
        addTooltip(copyHelp_, say(msg::tip_copy_help));
    }

    void makeFonts() {
        LOGFONTW message = messageFont(dpi_);
        HFONT font = CreateFontIndirectW(&message);
        // The report lines up its columns with spaces: a font of one width for every letter, as
        // tall as the message font.
        LOGFONTW fixed{};
        fixed.lfHeight = message.lfHeight;
        fixed.lfCharSet = DEFAULT_CHARSET;
        fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        fixed.lfQuality = CLEARTYPE_QUALITY;
        wcscpy(fixed.lfFaceName, verdictFace(companion::languageInUse()));
        HFONT verdictFont = CreateFontIndirectW(&fixed);
        if (!font || !verdictFont) {  // keep the fonts there are
            if (font) DeleteObject(font);
            if (verdictFont) DeleteObject(verdictFont);
            return;
        }
        // Set the new fonts, then delete the old ones, which the controls no longer use.
        EnumChildWindows(
            window_,
            [](HWND child, LPARAM newFont) -> BOOL {
                SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(newFont), FALSE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(font));
        SendMessageW(verdict_, WM_SETFONT, reinterpret_cast<WPARAM>(verdictFont), FALSE);
        if (tooltip_) SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (font_) DeleteObject(font_);
        if (verdictFont_) DeleteObject(verdictFont_);
        font_ = font;
        verdictFont_ = verdictFont;
        const GdiMeasure measure(window_, font_);
        lineHeight_ = measure.lineHeight();
        if (tooltip_) {
            SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaledForDpi(360, dpi_));
        }
        if (folderList_) widenFolderList();
    }

    // The texts that decide the sizes, as the controls hold them now.
    LayoutText layoutText() const {
        LayoutText text;
        text.enabledLabel = utf8(textOf(enabledBox_));
        text.enabledNote = utf8(textOf(enabledNote_));
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            text.labels[i] = utf8(textOf(rows_[i].label));
            text.keyLabels[i] = utf8(textOf(rows_[i].keyLabel));
            text.notes[i] = utf8(textOf(rows_[i].note));
        }
        text.lowEnd = utf8(textOf(rows_[0].lowEnd));
        text.highEnd = utf8(textOf(rows_[0].highEnd));
        text.verdictLabel = utf8(textOf(verdictLabel_));
        text.status = utf8(textOf(status_));
        text.normalSizes = utf8(textOf(normalSizes_));
        text.revert = utf8(textOf(revert_));
        text.copyHelp = utf8(textOf(copyHelp_));
        if (hasVisibleStyle(banner_)) {
            text.banner = utf8(textOf(banner_));
            text.repair = utf8(textOf(repair_));
        }
        if (chooseGame_) {
            text.folderRow = true;
            text.folderLabel = utf8(textOf(folderLabel_));
            text.browse = utf8(textOf(browse_));
        }
        if (pluginRow_) {
            text.pluginRow = true;
            text.pluginSentence = utf8(textOf(pluginSentence_));
            if (hasVisibleStyle(install_)) text.install = utf8(textOf(install_));
            if (hasVisibleStyle(remove_)) text.remove = utf8(textOf(remove_));
        }
        return text;
    }

    // The size of the window's frame around a client area, at its DPI.
    SIZE frameSize() const {
        RECT frame{0, 0, 0, 0};
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)) &
                            ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
        const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        AdjustWindowRectEx(&frame, style, FALSE, extended);
        return {frame.right - frame.left, frame.bottom - frame.top};
    }

    RECT workArea() const {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
        return monitor.rcWork;
    }

    // At opening: the preferred size, within the work area of the window's monitor, centred in
    // it.
    void fitWorkArea() {
        const RECT work = workArea();
        const SIZE frame = frameSize();
        const GdiMeasure measure(window_, font_);
        const Size client = openingClientSize(
            dpi_, {work.right - work.left - frame.cx, work.bottom - work.top - frame.cy},
            layoutText(), measure);
        const int width = client.width + frame.cx;
        const int height = client.height + frame.cy;
        SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                     work.top + (work.bottom - work.top - height) / 2, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The window may be made as small as still shows the footer whole and a few rows above it,
    // or as the work area where that is smaller: the rest scrolls in the pane.
    void minimumSize(MINMAXINFO* limits) const {
        if (!created_ || !font_) return;
        const GdiMeasure measure(window_, font_);
        const Size minimum = minimumClientSize(dpi_, layoutText(), measure);
        const SIZE frame = frameSize();
        const RECT work = workArea();
        // Room for the pane's scroll bar too, so that one does not bring the other.
        limits->ptMinTrackSize.x = std::min<LONG>(
            minimum.width + frame.cx + GetSystemMetrics(SM_CXVSCROLL), work.right - work.left);
        limits->ptMinTrackSize.y =
            std::min<LONG>(minimum.height + frame.cy, work.bottom - work.top);
    }

    // A size set by a program, or by the display system, keeps the minimum too, not only a
    // drag of the frame.
    void keepMinimum(WINDOWPOS* position) const {
        if (!created_ || (position->flags & SWP_NOSIZE) || IsIconic(window_) || IsZoomed(window_)) {
            return;
        }
        MINMAXINFO limits{};
        minimumSize(&limits);
        position->cx = std::max<int>(position->cx, limits.ptMinTrackSize.x);
        position->cy = std::max<int>(position->cy, limits.ptMinTrackSize.y);
    }

    // Every control where the layout puts it for the client area as it is now: the footer at the
    // bottom, the pane above it, with its scroll bars where what it shows is larger.
    void layout() {
        if (!font_) return;
        // A size change that comes back here from inside the layout (a message the moves send
        // on) is laid out again once this one ends, with the client area as it then is.
        if (layingOut_) {
            layoutAgain_ = true;
            return;
        }
        layingOut_ = true;
        for (int round = 0; round < 4; ++round) {
            layoutAgain_ = false;
            layoutOnce();
            if (!layoutAgain_) break;
        }
        layingOut_ = false;
    }

    void layoutOnce() {
        RECT client;
        GetClientRect(window_, &client);
        const GdiMeasure measure(window_, font_);
        const LayoutText text = layoutText();
        const ClientSplit split = splitClient(dpi_, {client.right, client.bottom}, text, measure);
        const Box& pane = split.pane;
        SetWindowPos(pane_.handle(), nullptr, pane.x, pane.y, pane.width, pane.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        Layout at = layOut(dpi_, pane_.clientSize(), text, measure);
        if (pane_.setContent({at.contentWidth, at.contentHeight})) {
            // A scroll bar came or went, and with it some of the pane.
            at = layOut(dpi_, pane_.clientSize(), text, measure);
            pane_.setContent({at.contentWidth, at.contentHeight});
        }
        placeScrolled(at);
        placeFooter(split.footer);
        verdictColumns_ = verdictColumns(at.verdict.width);
        showVerdict();
        RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }

    void placeScrolled(const Layout& at) {
        ControlMoves move(40, {pane_.scrolledX(), pane_.scrolledY()});
        move(enabledBox_, at.enabledBox);
        move(enabledNote_, at.enabledNote);
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            move(rows_[i].label, at.rows[i].label);
            move(rows_[i].trackbar, at.rows[i].trackbar);
            move(rows_[i].lowEnd, at.rows[i].lowEnd);
            move(rows_[i].highEnd, at.rows[i].highEnd);
            move(rows_[i].keyLabel, at.rows[i].keyLabel);
            move(rows_[i].edit, at.rows[i].edit);
            move(rows_[i].note, at.rows[i].note);
        }
        move(picture_, at.picture);
        move(verdictLabel_, at.verdictLabel);
        move(verdict_, at.verdict);
        move(folderLabel_, at.folderLabel);
        // A drop-down list's height includes its open list.
        Box list = at.folderList;
        list.height *= 8;
        move(folderList_, list);
        move(browse_, at.browse);
    }

    void placeFooter(const FooterLayout& at) {
        ControlMoves move(12, {0, 0});
        move(rule_, at.rule);
        move(pluginSentence_, at.pluginSentence);
        move(install_, at.install);
        move(remove_, at.remove);
        move(banner_, at.banner);
        move(repair_, at.repair);
        move(status_, at.status);
        move(copyHelp_, at.copyHelp);
        move(normalSizes_, at.normalSizes);
        move(revert_, at.revert);
    }

    // How many characters of the verdict's font fit across the pane, inside its scroll bar.
    int verdictColumns(int paneWidth) const {
        HDC dc = GetDC(verdict_);
        HGDIOBJ previous = SelectObject(dc, verdictFont_);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(verdict_, dc);
        const int inside = paneWidth - GetSystemMetrics(SM_CXVSCROLL) - scaledForDpi(10, dpi_);
        return metrics.tmAveCharWidth > 0 ? inside / metrics.tmAveCharWidth : 80;
    }

    // The controls as the session holds them; a control that already shows its value is left
    // alone, so that the caret in a box stays where the player has it, and nothing is drawn
    // again that did not change.
    void show() {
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
            accessible_.sliderValue(rows_[i].trackbar, wide(captionText(i)));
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

    void showVerdict() {
        const std::string& verdict = session_->view().verdict;
        if (verdict == shownVerdict_ && verdictColumns_ == shownColumns_) return;
        shownVerdict_ = verdict;
        shownColumns_ = verdictColumns_;
        setText(verdict_, withWindowsLineEnds(verdictWrapped(verdict, verdictColumns_)), true);
    }

    // The picture, drawn again only when what it shows changed; its name says the four sizes,
    // for a screen reader.
    void showPicture() {
        std::string sizes;
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            sizes += (i == 0 ? "" : ", ") + say(kScaleLooks[i].name) + " " + captionText(i);
            // As the caption says: a size the game takes once the file is repaired.
            if (!session_->view().scales[i].inForce) sizes += " " + say(msg::picture_after_repair);
        }
        std::string name = say(msg::picture_sizes, {{"sizes", sizes}});
        if (!session_->view().enabled) name = companion::sentences(name, say(msg::picture_off));
        if (name == shownPicture_) return;
        shownPicture_ = name;
        SetWindowTextW(picture_, wide(name).c_str());
        accessible_.describePicture(picture_, wide(name));
        InvalidateRect(picture_, nullptr, FALSE);
    }

    // True when the text changed.
    bool setText(HWND control, const std::wstring& text, bool allowed) {
        if (!allowed || textOf(control) == text) return false;
        SetWindowTextW(control, text.c_str());
        return true;
    }

    std::size_t rowOf(HWND control) const {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (rows_[i].trackbar == control || rows_[i].edit == control) return i;
        }
        return kScaleCount;
    }

    // A trackbar moved, by mouse, keys or a program: its position is the new value, unless it
    // only stands at its end for a value beyond it. A key pressed on a value beyond an end goes
    // to that end first.
    void moved(HWND trackbar, int request) {
        const std::size_t i = rowOf(trackbar);
        if (i == kScaleCount || updating_) return;
        int position = static_cast<int>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
        const float value = session_->view().scales[i].value;
        if (position == trackPosition(value)) return;
        const bool key = request == TB_LINEUP || request == TB_LINEDOWN || request == TB_PAGEUP ||
                         request == TB_PAGEDOWN;
        const float low = kTrackMin / 100.0f;
        const float high = kTrackMax / 100.0f;
        if (key && (value < low || value > high)) {
            position = value < low ? kTrackMin : kTrackMax;
            SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
        }
        session_->moveScale(i, static_cast<float>(position) / 100.0f, Clock::now());
        show();
    }

    void command(int id, int code, HWND control) {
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
            if (session_->changedElsewhere() && !confirmRevert()) return;
            const bool reverted = session_->revert();
            show();
            if (!reverted) showRefusal();
        } else if (id == kRepair && code == BN_CLICKED) {
            repair();
        } else if (id == kCopyHelp && code == BN_CLICKED) {
            copyHelpText();
        } else if (id == kBrowse && code == BN_CLICKED) {
            browse();
        } else if (id == kFolderList && code == CBN_SELCHANGE) {
            const LRESULT chosen = SendMessageW(folderList_, CB_GETCURSEL, 0, 0);
            if (chosen >= 0 && static_cast<std::size_t>(chosen) < folders_.size()) {
                switchTo(folders_[static_cast<std::size_t>(chosen)]);
            }
        } else if ((id == kInstall || id == kRemove) && code == BN_CLICKED) {
            changePlugin(id == kInstall);
        } else if (code == EN_CHANGE && !updating_ && rowOf(control) != kScaleCount) {
            session_->typeScale(rowOf(control), utf8(textOf(control)), Clock::now());
            show();
        }
    }

    // Repair...: what waits is written first, so that the list is of the file as it is; the
    // dialog's OK makes every change in one write.
    void repair() {
        session_->settle();
        show();
        if (session_->view().repairs.empty()) return;
        const std::vector<RepairItem> repairs = session_->view().repairs;
        const std::optional<std::vector<std::size_t>> chosen =
            askRepairs(window_, repairs, file_->name(), font_, dpi_);
        const bool repaired = !chosen || session_->repair(*chosen);
        show();
        if (!repaired) showRefusal();
    }

    // A note's tooltip, asked for as it shows: the whole explanation of the row.
    bool tipOf(NMHDR* header) {
        if (header->code != TTN_GETDISPINFOW) return false;
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        const HWND control = reinterpret_cast<HWND>(header->idFrom);
        const View& view = session_->view();
        std::string tip;
        if (control == enabledNote_) tip = view.enabledTip;
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (control == rows_[i].note) tip = view.scales[i].tip;
        }
        shownTip_ = wide(tip);
        info->lpszText = shownTip_.data();
        return true;
    }

    // Revert also undoes what another program saved since the window opened: asked first.
    bool confirmRevert() {
        const std::wstring question = words(msg::ask_revert);
        return MessageBoxW(window_, question.c_str(), words(msg::ask_revert_title).c_str(),
                           MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }

    // Notes in the colour of a warning when they hold one.
    LRESULT coloured(HDC dc, HWND control) {
        LRESULT brush = DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(control));
        if (control == enabledNote_ || control == banner_) SetTextColor(dc, RGB(170, 30, 30));
        for (const Row& row : rows_) {
            if (row.note == control) SetTextColor(dc, RGB(170, 30, 30));
        }
        return brush;
    }

    // The game folder and the running game are looked at on a thread of their own: process and
    // module lists and megabytes of loaders are no work for the thread that draws.
    void startLookAround() {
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
    void joinLookAround() {
        if (!lookThread_) return;
        WaitForSingleObject(lookThread_, INFINITE);
        CloseHandle(lookThread_);
        lookThread_ = nullptr;
    }

    // As the window goes: the threads end before the object they post to. A look's result
    // posted meanwhile is freed here, as nothing will take it now; the elevated copy goes on,
    // unwatched.
    void stopThreads() {
        joinLookAround();
        MSG looked;
        while (
            PeekMessageW(&looked, window_, kSurroundingsLooked, kSurroundingsLooked, PM_REMOVE)) {
            delete reinterpret_cast<Looked*>(looked.lParam);
        }
        if (elevatedThread_) {
            SetEvent(elevatedStop_);
            WaitForSingleObject(elevatedThread_, INFINITE);
            CloseHandle(elevatedThread_);
            CloseHandle(elevatedStop_);
            elevatedThread_ = elevatedStop_ = nullptr;
        }
    }

    // The game folders found, in the drop-down, the chosen one selected.
    void fillFolderList() {
        if (!chooseGame_) return;
        SendMessageW(folderList_, CB_RESETCONTENT, 0, 0);
        folders_.clear();
        folderTexts_.clear();
        for (const companion::FoundInstall& found : installs_) {
            addFolder(found.install.folder, companion::installText(found.install));
        }
        if (gameFolder_) addFolder(*gameFolder_);
        selectFolder();
    }

    // A folder in the drop-down, as `text`: with the stores that name it, for one found.
    void addFolder(const fs::path& folder, const std::string& text = {}) {
        for (const fs::path& known : folders_) {
            if (known == folder || companion::sameFile(known, folder)) return;
        }
        folders_.push_back(folder);
        folderTexts_.push_back(text.empty() ? folder.wstring() : wide(text));
        SendMessageW(folderList_, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(folderTexts_.back().c_str()));
        widenFolderList();
    }

    // The open list as wide as its longest line, so that each shows whole, within the screen.
    void widenFolderList() {
        if (!font_) return;
        HDC dc = GetDC(folderList_);
        HGDIOBJ previous = SelectObject(dc, font_);
        LONG widest = 0;
        for (const std::wstring& text : folderTexts_) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            widest = std::max(widest, size.cx);
        }
        SelectObject(dc, previous);
        ReleaseDC(folderList_, dc);
        const RECT work = workArea();
        const LONG width =
            std::min<LONG>(widest + GetSystemMetrics(SM_CXVSCROLL) + scaledForDpi(8, dpi_),
                           work.right - work.left);
        SendMessageW(folderList_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
    }

    void selectFolder() {
        for (std::size_t i = 0; i < folders_.size(); ++i) {
            if (gameFolder_ && folders_[i] == *gameFolder_) {
                SendMessageW(folderList_, CB_SETCURSEL, i, 0);
            }
        }
    }

    // The title names the folder whose Dwindler.ini the window edits, or the file named on the
    // command line: the file the verdict and a help request speak of.
    void showTitle() {
        const std::optional<fs::path> folder = file_->lookedAtFolder();
        std::error_code error;
        const fs::path shown = folder ? *folder : fs::absolute(file_->path(), error);
        SetWindowTextW(window_, (words(msg::window_title) + L" - " + shown.wstring()).c_str());
    }

    // Edits the Dwindler.ini of another game folder; a change still waiting is written first.
    void switchTo(const fs::path& folder) {
        if (gameFolder_ && companion::sameFile(*gameFolder_, folder)) return;
        session_->flush();
        gameFolder_ = folder;
        auto file = std::make_unique<DiskFile>(DiskFile::inGameFolder(folder));
        auto session = std::make_unique<Session>(*file);
        session_ = std::move(session);
        file_ = std::move(file);
        session_->open();
        addFolder(folder);
        selectFolder();
        showTitle();
        showPluginRow();
        show();
        layout();
    }

    // The game folder whose plug-in the footer speaks of: the chosen one, or the current folder
    // when the window was started in one.
    std::optional<fs::path> pluginFolder() const {
        if (chooseGame_) return gameFolder_;
        return pluginRow_ ? file_->lookedAtFolder() : std::nullopt;
    }

    // What the game folder needs of the plug-in, and the buttons that do it.
    void showPluginRow() {
        if (!pluginRow_) return;
        const companion::InstallReport& install = file_->surroundings().install;
        const std::optional<fs::path> folder = pluginFolder();
        std::string sentence;
        companion::PluginNeed need = companion::PluginNeed::Nothing;
        if (!folder) {
            sentence = say(msg::window_no_game_found);
        } else {
            need = companion::pluginNeed(install, besidePlugin_, besideVersion_);
            sentence = companion::pluginNeedSentence(need, install, besideVersion_);
            if (need == companion::PluginNeed::Install && !install.scriptHost) {
                sentence = companion::sentences(sentence, say(msg::window_needs_script_host));
            }
            if (sentence.empty() && install.plugin) {
                const std::string version = install.pluginVersion.text();
                sentence = version.empty()
                               ? say(msg::window_plugin_here)
                               : say(msg::window_plugin_here_version, {{"version", version}});
            } else if (sentence.empty()) {
                sentence = say(msg::window_no_release);
            }
        }
        bool changed = setText(pluginSentence_, wide(sentence), true);
        const bool installShown = need != companion::PluginNeed::Nothing;
        const bool removeShown = folder && install.plugin && install.pluginFolder.empty();
        changed = setText(install_,
                          words(need == companion::PluginNeed::Update ? msg::button_update
                                                                      : msg::button_install),
                          true) ||
                  changed;
        changed = hasVisibleStyle(install_) != installShown || changed;
        changed = hasVisibleStyle(remove_) != removeShown || changed;
        ShowWindow(install_, installShown ? SW_SHOWNA : SW_HIDE);
        ShowWindow(remove_, removeShown ? SW_SHOWNA : SW_HIDE);
        if (changed && created_) layout();
    }

    void takeSurroundings(companion::Surroundings around) {
        if (!file_->takeSurroundings(std::move(around))) return;
        session_->reviewVerdict();
        showPluginRow();
        show();
    }

    // Browse...: a folder picker that takes only a folder holding RDR2.exe.
    void browse() {
        BROWSEINFOW info{};
        info.hwndOwner = window_;
        const std::wstring title = words(msg::browse_title);
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
        if (!chosen) return;
        wchar_t path[MAX_PATH * 4] = L"";
        const bool named = SHGetPathFromIDListEx(chosen, path, MAX_PATH * 4, GPFIDL_DEFAULT);
        CoTaskMemFree(chosen);
        if (!named) return;
        const fs::path folder(path);
        if (!companion::holdsGame(folder)) {
            const std::wstring sentence =
                words(msg::browse_not_game_folder, {{"folder", utf8(folder.wstring())}});
            MessageBoxW(window_, sentence.c_str(), words(msg::browse_not_game_folder_title).c_str(),
                        MB_OK | MB_ICONWARNING);
            return;
        }
        switchTo(folder);
    }

    // Install, Update or Remove in the chosen game folder; with administrator rights where the
    // folder needs them and the player agrees.
    void changePlugin(bool installing) {
        // A second press while the elevated copy works is no new change.
        const std::optional<fs::path> chosen = pluginFolder();
        if (!chosen || elevated_) return;
        const fs::path folder = *chosen;
        bool settingsToo = false;
        if (!installing) {
            const std::wstring question =
                words(msg::ask_remove, {{"folder", utf8(folder.wstring())}});
            if (MessageBoxW(window_, question.c_str(), words(msg::ask_remove_title).c_str(),
                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
                return;
            }
            settingsToo = companion::entryNamed(folder, "dwindler.ini") &&
                          MessageBoxW(window_, words(msg::ask_remove_settings).c_str(),
                                      words(msg::ask_remove_title).c_str(),
                                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
        }
        session_->flush();
        const companion::GameReport running = companion::runningGameFor(folder);
        companion::PluginChange change =
            installing ? companion::installPlugin(beside_, folder, running)
                       : companion::removePlugin(folder, settingsToo, running);
        // Refused for want of rights that the player chose not to give: nothing new to tell.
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
        // The folder as it is now: the row, the verdict, and the file the window edits.
        takeSurroundings(companion::lookAroundFolder(folder));
        session_->tick(Clock::now());
        session_->say(change.sentence);
        show();
        if (refused) showRefusal();
    }

    // A button's result is in the status, in view in the footer; a refusal, which leaves all
    // as it was, in a message box too, which the player cannot pass over.
    void showRefusal() {
        const std::wstring sentence = wide(session_->view().status);
        MessageBoxW(window_, sentence.c_str(), words(msg::window_title).c_str(),
                    MB_OK | MB_ICONWARNING);
    }

    bool askAdministrator(const std::string& refusal) {
        const std::wstring question = wide(refusal) + L"\n\n" + words(msg::ask_administrator);
        return MessageBoxW(window_, question.c_str(), words(msg::ask_administrator_title).c_str(),
                           MB_YESNO | MB_ICONQUESTION) == IDYES;
    }

    // Starts this program elevated with arguments that make the change and exit, and a thread
    // that waits for it and posts its exit status; the window goes on meanwhile, its buttons
    // that change the game folder disabled. False when it could not be started: `sentence`
    // then says why.
    bool startElevated(bool installing, bool settingsToo, const fs::path& folder,
                       std::string& sentence) {
        wchar_t program[MAX_PATH * 4];
        const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
        if (length == 0 || length >= MAX_PATH * 4) return false;
        wchar_t standIn[MAX_PATH * 4];
        const DWORD standInLength =
            GetEnvironmentVariableW(kElevatedStandIn, standIn, MAX_PATH * 4);
        const std::wstring arguments =
            wide(companion::elevatedArguments(installing, settingsToo, utf8(folder.wstring())));
        SHELLEXECUTEINFOW run{};
        run.cbSize = sizeof(run);
        run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
        run.hwnd = window_;
        run.lpVerb = L"runas";
        run.lpFile = standInLength > 0 && standInLength < MAX_PATH * 4 ? standIn : program;
        run.lpParameters = arguments.c_str();
        run.nShow = SW_HIDE;
        if (!ShellExecuteExW(&run) || !run.hProcess) {
            sentence = say(msg::administrator_not_allowed);
            return false;
        }
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        auto* wait = new ElevatedWait{window_, run.hProcess, stop};
        HANDLE thread =
            stop ? CreateThread(nullptr, 0, waitForElevated, wait, 0, nullptr) : nullptr;
        if (!thread) {
            // Unwatched, the copy still makes its change; the window only cannot say how it
            // went.
            delete wait;
            CloseHandle(run.hProcess);
            if (stop) CloseHandle(stop);
            sentence = say(msg::administrator_failed);
            return false;
        }
        elevatedThread_ = thread;
        elevatedStop_ = stop;
        elevated_ = Elevated{installing, folder};
        enableGameRow(false);
        return true;
    }

    struct ElevatedWait {
        HWND window;
        HANDLE process;  // the thread's to close
        HANDLE stop;     // the window's
    };

    static DWORD WINAPI waitForElevated(void* parameter) {
        const std::unique_ptr<ElevatedWait> wait(static_cast<ElevatedWait*>(parameter));
        const HANDLE either[] = {wait->process, wait->stop};
        if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0) {
            DWORD status = 1;
            GetExitCodeProcess(wait->process, &status);
            // A window closed meanwhile takes no message: nothing is lost with it.
            PostMessageW(wait->window, kElevatedEnded, status, 0);
        }
        CloseHandle(wait->process);
        return 0;
    }

    void enableGameRow(bool enabled) {
        for (HWND control : {folderList_, browse_, install_, remove_}) {
            if (control) EnableWindow(control, enabled);
        }
    }

    // The elevated copy ended with `status`: the sentence of what became of the change, and
    // the folder as it is now.
    void elevatedEnded(DWORD status) {
        if (!elevated_) return;
        const Elevated ended = *elevated_;
        elevated_.reset();
        WaitForSingleObject(elevatedThread_, INFINITE);
        CloseHandle(elevatedThread_);
        CloseHandle(elevatedStop_);
        elevatedThread_ = elevatedStop_ = nullptr;
        enableGameRow(true);
        takeSurroundings(companion::lookAroundFolder(ended.folder));
        session_->tick(Clock::now());
        session_->say(
            companion::elevatedSentence(static_cast<int>(status), ended.installing, ended.folder));
        show();
        if (status != 0) showRefusal();
    }

    // The help-request text about the window's own file on the clipboard: in English, which
    // most people who answer one read, or in the window's language with Shift held.
    void copyHelpText() {
        const companion::Language windows = companion::languageInUse();
        const companion::Language language =
            GetKeyState(VK_SHIFT) < 0 ? windows : companion::Language::en;
        std::string text;
        {
            const companion::LanguageOfThisThread speaking(language);
            text = companion::supportTextHere(
                file_->supportFacts(std::string("DwindlerSettings ") + kDwindlerVersion));
        }
        const std::wstring windowsText = withWindowsLineEnds(text);
        bool copied = false;
        if (OpenClipboard(window_)) {
            EmptyClipboard();
            const std::size_t bytes = (windowsText.size() + 1) * sizeof(wchar_t);
            if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
                if (void* inside = GlobalLock(memory)) {
                    std::memcpy(inside, windowsText.c_str(), bytes);
                    GlobalUnlock(memory);
                    copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
                }
                if (!copied) GlobalFree(memory);
            }
            CloseClipboard();
        }
        session_->say(say(!copied               ? msg::help_not_copied
                          : language == windows ? msg::help_copied
                                                : msg::help_copied_english));
        show();
        if (!copied) showRefusal();
    }

  public:
    // A sentence for the status as the window opens, before what the file has it say.
    void tell(const std::string& sentence) {
        session_->say(companion::sentences(sentence, session_->view().status));
        show();
    }

  private:
    // A change still waiting is written before the window goes.
    void close() {
        session_->flush();
        DestroyWindow(window_);
    }

    bool chooseGame_;
    bool pluginRow_;  // the footer says what the game folder needs of the plug-in
    std::vector<companion::FoundInstall> installs_;
    std::optional<fs::path> gameFolder_;  // the chosen game folder
    fs::path beside_;                     // the folder this program is in
    bool besidePlugin_ = false;           // ... and whether a Dwindler.asi is there
    companion::FileVersion besideVersion_;
    std::unique_ptr<DiskFile> file_;
    std::unique_ptr<Session> session_;
    std::vector<fs::path> folders_;          // the drop-down's, in its order
    std::vector<std::wstring> folderTexts_;  // ... as it shows them
    HWND folderLabel_ = nullptr, folderList_ = nullptr, browse_ = nullptr,
         pluginSentence_ = nullptr, install_ = nullptr, remove_ = nullptr, copyHelp_ = nullptr;
    HWND window_ = nullptr;
    HWND enabledBox_ = nullptr, enabledNote_ = nullptr, picture_ = nullptr, verdictLabel_ = nullptr,
         verdict_ = nullptr, status_ = nullptr, normalSizes_ = nullptr, revert_ = nullptr,
         tooltip_ = nullptr;
    std::array<Row, kScaleCount> rows_{};
    AccessibleNames accessible_;
    std::vector<std::wstring> tips_;
    std::wstring shownTip_;
    HWND banner_ = nullptr, repair_ = nullptr;
    HWND focused_ = nullptr;
    HFONT font_ = nullptr;
    HFONT verdictFont_ = nullptr;
    unsigned dpi_ = dpiOf(nullptr);
    int lineHeight_ = 16;
    RowsPane pane_;          // what scrolls
    bool scrolled_ = false;  // while its controls are made
    HWND rule_ = nullptr;    // the footer's top edge
    bool layingOut_ = false, layoutAgain_ = false;
    int verdictColumns_ = 80, shownColumns_ = 0;
    std::string shownVerdict_, shownPicture_;
    unsigned shownRevision_ = 0;
    bool updating_ = false;
    bool complete_ = true;
    bool created_ = false;
    HANDLE lookThread_ = nullptr;  // the look around's, while it runs
    struct Elevated {
        bool installing;
        fs::path folder;
    };
    std::optional<Elevated> elevated_;  // while the elevated copy works
    HANDLE elevatedThread_ = nullptr, elevatedStop_ = nullptr;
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
    if (owner && area.right > 0 && area.bottom > 0) {
        // Drawn off screen first, so that a dragged slider does not make it flicker.
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        std::array<std::string, kScaleCount> captions;
        for (std::size_t i = 0; i < kScaleCount; ++i) captions[i] = owner->captionText(i);
        drawPicture(memory, area, owner->view(), captions, owner->dpi(), owner->font());
        BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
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
    if (!RowsPane::registerClass(instance)) return false;
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof(picture);
    picture.lpfnWndProc = pictureProcedure;
    picture.hInstance = instance;
    picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    picture.lpszClassName = kPictureClass;
    return RegisterClassExW(&main) && RegisterClassExW(&picture);
}

void keepFocusInView(HWND window) { SendMessageW(window, kFocusMoved, 0, 0); }

HWND createSettingsWindow(HINSTANCE instance, const fs::path* path, int show,
                          const std::string& notice) {
    const bool named = path != nullptr;
    const fs::path file = named ? *path : fs::path(L"Dwindler.ini");
    // Started anywhere but a game folder, with no file named: the game is looked for.
    std::error_code error;
    const bool chooseGame = !named && !companion::holdsGame(fs::current_path(error));
    std::vector<companion::FoundInstall> installs;
    // A store file or a folder that the search cannot take (memory it would need, a name the
    // system refuses) leaves the window without the installs found: Browse... still finds one.
    try {
        if (chooseGame) installs = companion::withPieces(companion::findInstallsHere());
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
