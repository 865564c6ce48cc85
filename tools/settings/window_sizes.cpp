// Fonts at the window's DPI, the window's size (at opening, and the least it may take), and
// every control where the layout puts it.
#include <windows.h>
// The common controls' declarations need windows.h first.
#include <commctrl.h>

#include <algorithm>

#include "tools/settings/control_moves.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

void SettingsWindow::makeFonts() {
    if (!fonts_.make(dpi_)) return;  // keep the fonts there are
    // Set the new fonts, then delete the old ones, which the controls no longer use.
    EnumChildWindows(
        window_,
        [](HWND child, LPARAM newFont) -> BOOL {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(newFont), FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(fonts_.newMessage()));
    SendMessageW(verdict_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.newVerdict()), FALSE);
    if (tooltip_) {
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.newMessage()), FALSE);
    }
    fonts_.adopt();
    const GdiMeasure measure(window_, fonts_.message(), statusMeasure_);
    lineHeight_ = measure.lineHeight();
    if (tooltip_) SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, scaledForDpi(360, dpi_));
    if (chooseGame_) {
        const RECT work = workArea();
        folderRow_.widen(fonts_.message(), dpi_, work.right - work.left);
    }
}

void SettingsWindow::dpiChanged(unsigned dpi, const RECT& suggested) {
    dpi_ = dpi;
    makeFonts();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layout();
}

// The texts that decide the sizes, as the controls hold them now.
LayoutText SettingsWindow::layoutText() const {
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
        text.folderLabel = utf8(textOf(folderRow_.label()));
        text.browse = utf8(textOf(folderRow_.browseButton()));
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
SIZE SettingsWindow::frameSize() const {
    RECT frame{0, 0, 0, 0};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)) &
                        ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL);
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    AdjustWindowRectEx(&frame, style, FALSE, extended);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT SettingsWindow::workArea() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// At opening: the preferred size, within the work area of the window's monitor, centred in it.
void SettingsWindow::fitWorkArea() {
    const RECT work = workArea();
    const SIZE frame = frameSize();
    const GdiMeasure measure(window_, fonts_.message(), statusMeasure_);
    const Size client = openingClientSize(
        dpi_, {work.right - work.left - frame.cx, work.bottom - work.top - frame.cy}, layoutText(),
        measure);
    const int width = client.width + frame.cx;
    const int height = client.height + frame.cy;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window may be made as small as still shows the footer whole and a few rows above it, or
// as the work area where that is smaller: the rest scrolls in the pane.
void SettingsWindow::minimumSize(MINMAXINFO* limits) const {
    if (!created_ || !fonts_.message()) return;
    const GdiMeasure measure(window_, fonts_.message(), statusMeasure_);
    const Size minimum = minimumClientSize(dpi_, layoutText(), measure);
    const SIZE frame = frameSize();
    const RECT work = workArea();
    // Room for the pane's scroll bar too, so that one does not bring the other.
    limits->ptMinTrackSize.x = std::min<LONG>(
        minimum.width + frame.cx + GetSystemMetrics(SM_CXVSCROLL), work.right - work.left);
    limits->ptMinTrackSize.y = std::min<LONG>(minimum.height + frame.cy, work.bottom - work.top);
}

// A size set by a program, or by the display system, keeps the minimum too, not only a drag of
// the frame.
void SettingsWindow::keepMinimum(WINDOWPOS* position) const {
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
void SettingsWindow::layout() {
    if (!fonts_.message()) return;
    // A size change that comes back here from inside the layout (a message the moves send on)
    // is laid out again once this one ends, with the client area as it then is.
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

void SettingsWindow::layoutOnce() {
    RECT client;
    GetClientRect(window_, &client);
    const GdiMeasure measure(window_, fonts_.message(), statusMeasure_);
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

void SettingsWindow::placeScrolled(const Layout& at) {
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
    move(folderRow_.label(), at.folderLabel);
    // A drop-down list's height includes its open list.
    Box list = at.folderList;
    list.height *= 8;
    move(folderRow_.list(), list);
    move(folderRow_.browseButton(), at.browse);
}

void SettingsWindow::placeFooter(const FooterLayout& at) {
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
int SettingsWindow::verdictColumns(int paneWidth) const {
    HDC dc = GetDC(verdict_);
    HGDIOBJ previous = SelectObject(dc, fonts_.verdict());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(verdict_, dc);
    const int inside = paneWidth - GetSystemMetrics(SM_CXVSCROLL) - scaledForDpi(10, dpi_);
    return metrics.tmAveCharWidth > 0 ? inside / metrics.tmAveCharWidth : 80;
}

}  // namespace settings_window
