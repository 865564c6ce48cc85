// Controls of one parent moved to their boxes together, in one redraw: the window's layout
// puts the pane's controls and the footer's each in a batch of their own, as a batch takes
// the children of one parent only.
#pragma once

#include <windows.h>

#include "tools/settings/layout.h"

namespace settings_window {

class ControlMoves {
  public:
    // Room for `count` controls, each put at its box less `scrolled`.
    ControlMoves(int count, POINT scrolled)
        : moves_(BeginDeferWindowPos(count)), scrolled_(scrolled) {}
    ~ControlMoves() {
        if (moves_) EndDeferWindowPos(moves_);
    }
    ControlMoves(const ControlMoves&) = delete;
    ControlMoves& operator=(const ControlMoves&) = delete;

    void operator()(HWND control, const Box& box) {
        if (!control) return;
        // Drawn anew where they land: the old pixels moved along would be stale.
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
        const int x = box.x - scrolled_.x;
        const int y = box.y - scrolled_.y;
        if (moves_) {
            moves_ = DeferWindowPos(moves_, control, nullptr, x, y, box.width, box.height, flags);
        }
        // A batch the system could not grow is gone: each control is moved on its own.
        if (!moves_) SetWindowPos(control, nullptr, x, y, box.width, box.height, flags);
    }

  private:
    HDWP moves_;
    POINT scrolled_;
};

}  // namespace settings_window
