// The settings window's footer: the band at the bottom of the window that never scrolls, so
// that the buttons that act and the status, where every button says how it went, stay in view
// however short the window is made. From the top: what the game folder needs of the plug-in
// with Install and Remove (when the window edits a game folder's file), the banner with
// Repair... (while the file has mistakes), then the status beside Copy for a help request,
// Normal sizes and Revert.
#pragma once

#include "tools/settings/layout.h"

namespace settings_window {

struct FooterLayout {
    // Each box from the footer's top (y 0) and the window's left edge; empty for a control the
    // footer does not show.
    Box rule;  // the line that divides the footer from what scrolls
    Box pluginSentence, install, remove;
    Box banner, repair;
    Box status, copyHelp, normalSizes, revert;
    int height = 0;
};

// The footer across a client area `width` pixels wide, or across its narrowest where that is
// wider.
FooterLayout layOutFooter(unsigned dpi, int width, const LayoutText& text,
                          const TextMeasure& measure);

// The narrowest the footer may be: every button whole, beside a status of one short line.
int footerMinimumWidth(unsigned dpi, const LayoutText& text, const TextMeasure& measure);

// The client area split in two: the pane that scrolls the rows and the verdict, at the top,
// and the footer below it, its boxes where they lie in the client area.
struct ClientSplit {
    Box pane;
    FooterLayout footer;
};
ClientSplit splitClient(unsigned dpi, Size client, const LayoutText& text,
                        const TextMeasure& measure);

}  // namespace settings_window
