// Making the window's controls, in the order Tab visits them, and their tooltips.
#include <windows.h>
// The common controls' declarations need windows.h first.
#include <commctrl.h>

#include "companion/words/messages.h"
#include "tools/settings/control_ids.h"
#include "tools/settings/picture_window.h"
#include "tools/settings/scale_looks.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

using companion::say;
namespace msg = companion::msg;

namespace {

// The verdict pane is a multi-line edit, which keeps Tab and Esc for itself; a read-only one has
// no use for them, so they move on to the next control and close the window, as in the rest.
LRESULT CALLBACK verdictProcedure(HWND pane, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                  DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(pane, verdictProcedure, id);
    const LRESULT result = DefSubclassProc(pane, message, w, l);
    if (message == WM_GETDLGCODE) return result & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    return result;
}

// The tooltips, one sentence or two each: what the control does, and what it takes.
std::string trackbarTip(std::size_t i) {
    return say(kScaleLooks[i].sliderTip, {{"key", kScaleKeys[i].key}});
}

std::string editTip(std::size_t i) {
    return say(kScaleLooks[i].boxTip, {{"key", kScaleKeys[i].key}});
}

}  // namespace

// A control in the pane while `scrolled_`, else in the footer.
HWND SettingsWindow::add(const wchar_t* type, const wchar_t* text, DWORD style, int id,
                         DWORD extended) {
    HWND control = CreateWindowExW(extended, type, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                   scrolled_ ? pane_.handle() : window_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), this);
    if (!control) complete_ = false;
    return control;
}

// The controls, in the order Tab visits them: what scrolls, then the footer; each label just
// before its control. False when one could not be made: the window is then not made at all.
bool SettingsWindow::create() {
    if (!pane_.create(window_, kRowsPane)) return false;
    scrolled_ = true;
    createScrolled();
    scrolled_ = false;
    createFooter();
    if (!complete_) return false;
    for (const Row& row : rows_) accessible_.nameByLabel(row.label, {row.trackbar, row.edit});
    accessible_.namePicture(picture_, words(msg::picture_name));
    if (chooseGame_) folderRow_.fill(installs_, gameFolder_);
    showTitle();
    showPluginRow();
    addTooltips();

    dpi_ = dpiOf(window_);
    makeFonts();
    startWorker();
    askLookAround();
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
void SettingsWindow::createScrolled() {
    if (chooseGame_) {
        folderRow_.create([this](const wchar_t* type, const wchar_t* text, DWORD style, int id) {
            return add(type, text, style, id);
        });
    }
    enabledBox_ =
        add(WC_BUTTONW, words(msg::label_enabled).c_str(), WS_TABSTOP | BS_CHECKBOX, kEnabledBox);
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
        row.keyLabel = add(WC_STATICW, key.c_str(), SS_RIGHT | SS_NOPREFIX, kScaleKeyLabel + id);
        row.edit =
            add(WC_EDITW, L"", WS_TABSTOP | ES_AUTOHSCROLL, kScaleEdit + id, WS_EX_CLIENTEDGE);
        row.note = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kScaleNote + id);
    }
    picture_ = add(kPictureClass, words(msg::picture_name).c_str(), 0, kPicture);
    verdictLabel_ = add(WC_STATICW, words(msg::label_verdict).c_str(), SS_LEFT, kVerdictLabel);
    verdict_ =
        add(WC_EDITW, L"", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
            kVerdict, WS_EX_CLIENTEDGE);
    if (verdict_) SetWindowSubclass(verdict_, verdictProcedure, 0, 0);
}

// In the footer, which never scrolls: the plug-in's row, the banner while the file has
// mistakes, and the status beside the buttons that act.
void SettingsWindow::createFooter() {
    rule_ = add(WC_STATICW, L"", SS_ETCHEDHORZ, kFooterRule);
    if (pluginRow_) {
        pluginSentence_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX, kPluginSentence);
        install_ = add(WC_BUTTONW, words(msg::button_install).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
                       kInstall);
        remove_ =
            add(WC_BUTTONW, words(msg::button_remove).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRemove);
    }
    banner_ = add(WC_STATICW, L"", SS_LEFT | SS_NOPREFIX | SS_NOTIFY, kBanner);
    repair_ =
        add(WC_BUTTONW, words(msg::button_repair).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRepair);
    // The status wraps, and can be selected and copied, like a message box's text.
    status_ = add(WC_EDITW, L"", ES_MULTILINE | ES_READONLY, kStatus);
    // Its twin, never shown, in which the layout measures the status's text.
    statusMeasure_ = add(WC_EDITW, L"", ES_MULTILINE | ES_READONLY, kStatusMeasure);
    if (statusMeasure_) ShowWindow(statusMeasure_, SW_HIDE);
    copyHelp_ = add(WC_BUTTONW, words(msg::button_copy_help).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
                    kCopyHelp);
    normalSizes_ = add(WC_BUTTONW, words(msg::button_normal_sizes).c_str(),
                       WS_TABSTOP | BS_PUSHBUTTON, kNormalSizes);
    revert_ =
        add(WC_BUTTONW, words(msg::button_revert).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRevert);
}

void SettingsWindow::addTooltip(HWND control, const std::string& text, bool asked) {
    tips_.push_back(wide(text));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = asked ? LPSTR_TEXTCALLBACKW : tips_.back().data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void SettingsWindow::addTooltips() {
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
    for (HWND note : {enabledNote_, rows_[0].note, rows_[1].note, rows_[2].note, rows_[3].note}) {
        addTooltip(note, "", true);
    }
    addTooltip(revert_, say(msg::tip_revert));
    addTooltip(copyHelp_, say(msg::tip_copy_help));
}

// A note's tooltip, asked for as it shows: the whole explanation of the row.
bool SettingsWindow::tipOf(NMHDR* header) {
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

// Notes in the colour of a warning when they hold one.
LRESULT SettingsWindow::coloured(HDC dc, HWND control) {
    LRESULT brush = DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(control));
    if (control == enabledNote_ || control == banner_) SetTextColor(dc, RGB(170, 30, 30));
    for (const Row& row : rows_) {
        if (row.note == control) SetTextColor(dc, RGB(170, 30, 30));
    }
    return brush;
}

}  // namespace settings_window
