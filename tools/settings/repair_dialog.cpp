/*
 * Shows the repairs in a modal dialog and collects an option for each one that is not certain.
 * askRepairs keeps a DialogState on its stack and passes it as the creation parameter; at
 * WM_INITDIALOG the procedure stores the pointer and build measures the texts, makes the controls
 * and sizes the dialog around them. OK copies the drop-downs' selections into the state before the
 * dialog ends, because the controls are gone by the time askRepairs returns the result.
 */
#include "tools/settings/repair_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "companion/words/messages.h"
#include "tools/settings/control_ids.h"
#include "tools/settings/layout.h"
#include "tools/settings/utf16.h"

namespace settings_window {

namespace {

namespace msg = companion::msg;

// Lengths at 96 dots per inch.
constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kPreferredWidth = 560;
constexpr int kButtonWidth = 88;
// A count of text lines, so it is not scaled for the dpi as the lengths are.
constexpr int kMostListLines = 12;
constexpr int kChoiceWidth = 220;

// Borrows the caller's repairs and font for the length of the modal loop. Once build has run,
// `choices` has a slot for every repair, so one index means the same item in `repairs`, `choices`
// and `chosen`.
struct DialogState {
    const std::vector<RepairItem>* repairs;
    std::string file;
    HFONT font;
    unsigned dpi;
    std::vector<HWND> choices;  // one a repair: its drop-down, or null for a certain one
    std::vector<std::size_t> chosen;
};

// An edit control shows line breaks only as CR LF; the continuation of a change is indented.
std::wstring listText(const std::vector<RepairItem>& repairs) {
    std::wstring text;
    for (const RepairItem& item : repairs) {
        if (!item.certain) continue;
        // Breaks stand between items and not after the last, so build can count the line feeds and
        // add one to get the number of lines.
        if (!text.empty()) text += L"\r\n";
        for (wchar_t c : wide(item.change))
            text += c == L'\n' ? std::wstring(L"\r\n    ") : std::wstring(1, c);
    }
    return text;
}

struct Extent {
    int cx = 0, cy = 0;
};

// The text's size on one line (`width` 0), or wrapped at words to `width` pixels.
Extent measured(HDC dc, const std::wstring& text, int width) {
    // DT_CALCRECT draws nothing and only resizes the box. The size is that of the font selected in
    // `dc`, so the dialog's font has to be selected first.
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &box,
              DT_CALCRECT | DT_NOPREFIX | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    return {static_cast<int>(box.right), static_cast<int>(box.bottom)};
}

// The control starts with no size; build places it once its measure is known. For a child window
// the menu argument carries the control's id.
HWND child(HWND dialog, const wchar_t* type, const std::wstring& text, DWORD style, int id,
           DWORD extended = 0) {
    HWND control = CreateWindowExW(
        extended, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    return control;
}

// The read-only list keeps neither Tab nor Enter: they move on and press OK, as in the rest.
LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                               DWORD_PTR) {
    // The subclass has to go before the window does; the message still reaches the edit control's
    // own procedure below.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(list, listProcedure, id);
    const LRESULT result = DefSubclassProc(list, message, w, l);
    // The other flags stay as the edit control gave them, so the arrow keys still work in the
    // list.
    if (message == WM_GETDLGCODE) return result & ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
    return result;
}

// The controls, placed top to bottom: the sentence, the certain changes, each choice with its
// drop-down, then OK and Cancel at the right. The dialog takes the size they need, within the
// work area, centred over the settings window.
void build(HWND dialog, DialogState& state) {
    const auto s = [&](int pixels) { return scaledForDpi(pixels, state.dpi); };
    SetWindowTextW(dialog,
                   wide(companion::say(msg::repair_dialog_title, {{"file", state.file}})).c_str());
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    // The owner's monitor, because the dialog itself has not been placed yet.
    GetMonitorInfoW(MonitorFromWindow(GetWindow(dialog, GW_OWNER), MONITOR_DEFAULTTONEAREST),
                    &monitor);
    const RECT work = monitor.rcWork;
    HDC dc = GetDC(dialog);
    HGDIOBJ previous = SelectObject(dc, state.font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = metrics.tmHeight;
    // Grows with the font: at 96 dots per inch a line of 15 gives a height of 24, a line of 20
    // gives 28.
    const int control = std::max(s(24), line + s(8));

    const std::wstring list = listText(*state.repairs);
    int inner = s(kPreferredWidth);
    for (const RepairItem& item : *state.repairs) {
        const int wanted = item.certain
                               ? measured(dc, wide(item.change), 0).cx + s(24)
                               : measured(dc, wide(item.lead), 0).cx + s(kGap) + s(kChoiceWidth);
        inner = std::max(inner, wanted);
    }
    // Long texts may not push the dialog off the screen: on a work area 1920 wide at 96 dots per
    // inch the limit is 1728 - 24 = 1704. A longer line in the list can be scrolled sideways.
    inner = std::min<int>(inner, (work.right - work.left) * 9 / 10 - 2 * s(kMargin));

    int y = s(kMargin);
    const std::wstring intro = wide(companion::say(msg::repair_dialog_intro));
    // The sentence wraps, so its height can be measured only after `inner` is final.
    const int introHeight = measured(dc, intro, inner).cy;
    HWND introControl = child(dialog, WC_STATICW, intro, SS_LEFT | SS_NOPREFIX, kRepairIntro);
    MoveWindow(introControl, s(kMargin), y, inner, introHeight, FALSE);
    y += introHeight + s(kGap);

    if (!list.empty()) {
        const int lines = static_cast<int>(std::count(list.begin(), list.end(), L'\n')) + 1;
        // Five lines get the height of five; twenty get that of twelve and a vertical scroll bar.
        const int height = std::min(lines, kMostListLines) * line + s(8);
        HWND listControl = child(dialog, WC_EDITW, list,
                                 WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL |
                                     ES_AUTOVSCROLL | (lines > kMostListLines ? WS_VSCROLL : 0),
                                 kRepairList, WS_EX_CLIENTEDGE);
        SetWindowSubclass(listControl, listProcedure, 0, 0);
        MoveWindow(listControl, s(kMargin), y, inner, height, FALSE);
        y += height + s(kGap);
    }

    // Counts only the choices, while `i` counts all repairs. With a certain item, a choice, a
    // certain item and a choice, the ids are offset by 0 and 1, but the drop-downs go into slots 1
    // and 3.
    int index = 0;
    state.choices.assign(state.repairs->size(), nullptr);
    for (std::size_t i = 0; i < state.repairs->size(); ++i) {
        const RepairItem& item = (*state.repairs)[i];
        if (item.certain) continue;
        const std::wstring lead = wide(item.lead);
        // Leaves the drop-down at least its own width: with `inner` 560 at 96 dots per inch, a
        // lead gets 560 - 220 - 8 = 332 at most.
        const int leadWidth =
            std::min(measured(dc, lead, 0).cx + s(4), inner - s(kChoiceWidth) - s(kGap));
        HWND label =
            child(dialog, WC_STATICW, lead, SS_LEFT | SS_NOPREFIX, kRepairChoiceLabel + index);
        MoveWindow(label, s(kMargin), y + (control - line) / 2, leadWidth, line, FALSE);
        HWND choice = child(dialog, WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                            kRepairChoice + index);
        for (const std::string& option : item.options) {
            // The drop-down keeps its own copy of the string, so the temporary may go at once.
            SendMessageW(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(option).c_str()));
        }
        // The first option is selected from the start, so OK without a touch answers 0.
        SendMessageW(choice, CB_SETCURSEL, 0, 0);
        // A drop-down list's height includes its open list.
        MoveWindow(choice, s(kMargin) + leadWidth + s(kGap), y, inner - leadWidth - s(kGap),
                   control * 8, FALSE);
        state.choices[i] = choice;
        y += control + s(kGap);
        ++index;
    }

    // Both buttons take the width of the wider one, whatever the language of their texts.
    const int button =
        std::max({s(kButtonWidth), measured(dc, wide(companion::say(msg::button_ok)), 0).cx + s(24),
                  measured(dc, wide(companion::say(msg::button_cancel)), 0).cx + s(24)});
    y += s(kGap);
    HWND ok = child(dialog, WC_BUTTONW, wide(companion::say(msg::button_ok)),
                    WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK);
    HWND cancel = child(dialog, WC_BUTTONW, wide(companion::say(msg::button_cancel)),
                        WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    const int right = s(kMargin) + inner;
    // Placed from the right edge: with `inner` 560, a margin of 12 and buttons of 88, the edge is
    // 572, Cancel starts at 484 and OK at 388. OK was made first, so Tab reaches it first.
    MoveWindow(cancel, right - button, y, button, control, FALSE);
    MoveWindow(ok, right - 2 * button - s(kGap), y, button, control, FALSE);
    y += control + s(kMargin);
    // All measuring is done; the font must leave the DC before it is released.
    SelectObject(dc, previous);
    ReleaseDC(dialog, dc);

    EnumChildWindows(
        dialog,
        [](HWND each, LPARAM font) -> BOOL {
            SendMessageW(each, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(state.font));

    // From the client size to the window's, with caption and frame. The left and top may become
    // negative, so only the differences count below.
    RECT frame{0, 0, inner + 2 * s(kMargin), y};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    RECT owner{};
    GetWindowRect(GetWindow(dialog, GW_OWNER), &owner);
    // Centred on the owner: from 100 to 900 with a width of 584, x is (1000 - 584) / 2 = 208. The
    // clamp pulls the dialog back when the owner hangs over the edge of the work area.
    const int x = std::clamp<int>((owner.left + owner.right - width) / 2, work.left,
                                  std::max<int>(work.left, work.right - width));
    const int top = std::clamp<int>((owner.top + owner.bottom - height) / 2, work.top,
                                    std::max<int>(work.top, work.bottom - height));
    SetWindowPos(dialog, nullptr, x, top, width, height, SWP_NOZORDER);
    // Enter presses OK.
    SetFocus(ok);
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    // Null for the messages that come before WM_INITDIALOG, hence the test at OK.
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrW(dialog, DWLP_USER, l);
            build(dialog, *reinterpret_cast<DialogState*>(l));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (LOWORD(w) == IDOK && state) {
                // Certain items have no drop-down and keep this 0.
                state->chosen.assign(state->choices.size(), 0);
                for (std::size_t i = 0; i < state->choices.size(); ++i) {
                    if (!state->choices[i]) continue;
                    const LRESULT chosen = SendMessageW(state->choices[i], CB_GETCURSEL, 0, 0);
                    // Without a selection the answer is CB_ERR, which is negative and is taken as
                    // the first option.
                    state->chosen[i] = chosen > 0 ? static_cast<std::size_t>(chosen) : 0;
                }
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Esc and the close box arrive as this command too.
            if (LOWORD(w) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<std::vector<std::size_t>> askRepairs(HWND owner,
                                                   const std::vector<RepairItem>& repairs,
                                                   const std::string& file, HFONT font,
                                                   unsigned dpi) {
    // An empty template: the controls are made to measure as the dialog starts.
    struct Template {
        // The three words after the header are read as part of the template; zero means no menu,
        // the standard dialog class and an empty title.
        DLGTEMPLATE head;
        WORD menu, windowClass, title;
    };
    // The system requires a dialog template to be aligned to four bytes.
    alignas(4) Template shape{};
    shape.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // A placeholder in dialog units: build sets the real size before the dialog is shown.
    shape.head.cx = 200;
    shape.head.cy = 100;
    DialogState state{&repairs, file, font, dpi, {}, {}};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &shape.head, owner,
                                                   procedure, reinterpret_cast<LPARAM>(&state));
    // A dialog that could not be opened also ends here, as if cancelled.
    if (answer != IDOK) return std::nullopt;
    return state.chosen;
}

}  // namespace settings_window
