/*
 * A pane that scrolls the controls inside it and passes their messages on to its parent window.
 * Its class must be registered before create. setContent fits both scroll bars to the content's
 * size, while scroll and bringIntoView turn a request into a distance for scrollBy, which keeps
 * the position in range. The code here moves no control: a true result says that a position or a
 * bar changed, and placing the controls accordingly is up to the caller.
 */
#include "tools/settings/rows_pane.h"

#include <algorithm>

namespace settings_window {

namespace {

constexpr wchar_t kPaneClass[] = L"DwindlerSettingsRows";

// Passes on to the window what the controls in the pane tell their parent: the window is
// their owner in all but name.
LRESULT CALLBACK paneProcedure(HWND pane, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:  // a trackbar's move, or the pane's own scroll bar
        case WM_VSCROLL:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            // The answer is passed back as well: for the WM_CTLCOLOR messages it is the brush to
            // paint with.
            if (HWND window = GetParent(pane)) return SendMessageW(window, message, w, l);
            break;
        default:
            break;
    }
    return DefWindowProcW(pane, message, w, l);
}

}  // namespace

bool RowsPane::registerClass(HINSTANCE instance) {
    WNDCLASSEXW pane{};
    pane.cbSize = sizeof(pane);
    pane.lpfnWndProc = paneProcedure;
    pane.hInstance = instance;
    pane.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    pane.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    pane.lpszClassName = kPaneClass;
    return RegisterClassExW(&pane) != 0;
}

bool RowsPane::create(HWND window, int id) {
    // A control parent: Tab, the arrow keys and mnemonics reach the controls inside it.
    pane_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPaneClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    return pane_ != nullptr;
}

Size RowsPane::clientSize() const {
    RECT client{};
    GetClientRect(pane_, &client);
    return {client.right, client.bottom};
}

// The page is read once, before either bar changes. True means that a bar came or went, so the
// client size may differ and a further call would measure against the new one.
bool RowsPane::setContent(Size content) {
    const Size page = clientSize();
    // Both bars set, whichever changed: a vertical bar that came narrows the page.
    const bool vertical = setRange(SB_VERT, content.height, page.height);
    const bool horizontal = setRange(SB_HORZ, content.width, page.width);
    return vertical || horizontal;
}

bool RowsPane::setRange(int bar, int content, int page) {
    int& position = bar == SB_VERT ? y_ : x_;
    const bool shown = content > page;
    // Content of 500 on a page of 200 allows positions 0 to 300. If the page grows to 400, a
    // position of 300 drops to 100; content that fits goes back to 0.
    position = shown ? std::clamp(position, 0, content - page) : 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range's end is inclusive, hence 499 for a content of 500.
    info.nMax = shown ? content - 1 : 0;
    info.nPage = shown ? static_cast<UINT>(page) : 0;
    info.nPos = position;
    bool& wasShown = bar == SB_VERT ? verticalShown_ : horizontalShown_;
    SetScrollInfo(pane_, bar, &info, TRUE);
    const bool changed = wasShown != shown;
    wasShown = shown;
    if (changed) ShowScrollBar(pane_, bar, shown);
    return changed;
}

bool RowsPane::scrollBy(int bar, int delta) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // setRange leaves a page of 0 when the content fits, so there is nothing to scroll.
    if (!GetScrollInfo(pane_, bar, &info) || info.nPage == 0) return false;
    int& position = bar == SB_VERT ? y_ : x_;
    // The inverse of setRange: 499 - 200 + 1 = 300, the last position that still fills the page.
    const int last = info.nMax - static_cast<int>(info.nPage) + 1;
    const int wanted = std::clamp(position + delta, 0, std::max(0, last));
    if (wanted == position) return false;
    position = wanted;
    SetScrollPos(pane_, bar, position, TRUE);
    return true;
}

bool RowsPane::bringIntoView(HWND control) {
    if (!control || GetParent(control) != pane_) return false;
    RECT box{};
    GetWindowRect(control, &box);
    // Now relative to the pane's visible part, so a control scrolled off above has a negative top.
    MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&box), 2);
    const Size page = clientSize();
    if (box.top < 0) return scrollBy(SB_VERT, box.top);
    if (box.bottom > page.height) {
        // On a page of 200, a control from 150 to 230 needs 30. One from 50 to 300 is taller than
        // the page, and moves by 50 instead of 100 so that its top stays visible.
        return scrollBy(SB_VERT, std::min<int>(box.bottom - page.height, box.top));
    }
    return false;
}

bool RowsPane::scroll(int bar, int request, int line) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(pane_, bar, &info)) return false;
    const int position = bar == SB_VERT ? y_ : x_;
    const int page = static_cast<int>(info.nPage);
    // The left and right requests have the same values as up and down, so these cases serve both
    // bars.
    switch (request) {
        case SB_LINEUP:
            return scrollBy(bar, -line);
        case SB_LINEDOWN:
            return scrollBy(bar, line);
        case SB_PAGEUP:
            return scrollBy(bar, -page);
        case SB_PAGEDOWN:
            return scrollBy(bar, page);
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the scroll info because the message itself carries only 16 bits of the
            // thumb's position.
            return scrollBy(bar, info.nTrackPos - position);
        case SB_TOP:
            return scrollBy(bar, -position);
        case SB_BOTTOM:
            // Further than needed on purpose: scrollBy stops at the last position.
            return scrollBy(bar, info.nMax);
        default:
            return false;
    }
}

}  // namespace settings_window
