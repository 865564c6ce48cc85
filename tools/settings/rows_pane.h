// The pane that scrolls what the window shows above its footer: the game folder's row, the
// rows of sizes, the picture and the verdict. A child window of its own, so that what scrolls
// is clipped at its edges and its scroll bars run beside it alone, never beside the footer.
// What its controls tell their parent (commands, a trackbar's moves, colours, notifications)
// it passes on to the window, which handles them as from its own controls.
#pragma once

#include <windows.h>

#include "tools/settings/layout.h"

namespace settings_window {

class RowsPane {
  public:
    // Registers the pane's window class; false when the system refused.
    static bool registerClass(HINSTANCE instance);

    // The pane in `window`, with the control ID `id`; false when it could not be made.
    bool create(HWND window, int id);
    HWND handle() const { return pane_; }

    // The pane's client area: inside its scroll bars.
    Size clientSize() const;
    // How far the content is scrolled: a control at `box` of the content lies at `box` less
    // these in the pane.
    int scrolledX() const { return x_; }
    int scrolledY() const { return y_; }

    // The scroll bars for content of `content` pixels; true when one came or went, and with
    // it some of the pane's client area.
    bool setContent(Size content);

    // A scroll bar's request (SB_LINEUP, SB_THUMBTRACK...), a line being `line` pixels; true
    // when the content moved.
    bool scroll(int bar, int request, int line);
    // By `delta` pixels, within the content; true when it moved.
    bool scrollBy(int bar, int delta);
    // Far enough that `control`, one of the pane's, shows whole (its top, where it is taller
    // than the pane); true when the content moved. For the keyboard's Tab, which may reach a
    // control scrolled out of view.
    bool bringIntoView(HWND control);

  private:
    bool setRange(int bar, int content, int page);

    HWND pane_ = nullptr;
    int x_ = 0, y_ = 0;
    bool verticalShown_ = false, horizontalShown_ = false;
};

}  // namespace settings_window
