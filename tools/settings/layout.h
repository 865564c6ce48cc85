// Where every control of the settings window goes: a plain function of the window's DPI, its
// client area and the measured text, so that it can be tested on every screen and every text
// without a window. It fits, or it says how tall the content is, and the window scrolls.
#pragma once

#include <array>
#include <string>

#include "tools/settings/session.h"

namespace settings_window {

// What the layout needs to know of text: measured with the window's font by the window, with a
// stand-in by the tests.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    // The width of the text on one line, in pixels.
    virtual int width(const std::string& text) const = 0;
    // The height of the text wrapped at words to `width` pixels.
    virtual int height(const std::string& text, int width) const = 0;
    // The height of one line.
    virtual int lineHeight() const = 0;
};

// A rectangle in client pixels.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// The texts that decide the sizes of the controls.
struct LayoutText {
    std::string enabledLabel, enabledNote;
    std::array<std::string, kScaleCount> labels, keyLabels, notes;
    std::string lowEnd, highEnd;  // the trackbars' ends
    std::string verdictLabel, status, normalSizes, revert, copyHelp;
    // The rows at the top, shown when the window chose the game folder itself: the folder with
    // its drop-down and Browse..., then what the folder needs of the plug-in with its buttons.
    bool gameRows = false;
    std::string folderLabel, browse, pluginSentence, install, remove;
    // The banner above the settings while the file has mistakes, with Repair... beside it; none
    // when `banner` is empty.
    std::string banner, repair;
};

struct RowBoxes {
    Box label, trackbar, lowEnd, highEnd, keyLabel, edit, note;
};

struct Layout {
    Box enabledBox, enabledNote;
    std::array<RowBoxes, kScaleCount> rows;
    Box picture, verdictLabel, verdict, status, normalSizes, revert, copyHelp;
    Box folderLabel, folderList, browse, pluginSentence, install, remove;  // empty without them
    Box banner, repair;                                                    // empty without it
    int contentWidth = 0;   // wider than the client area: the window scrolls sideways
    int contentHeight = 0;  // taller than the client area: the window scrolls
};

struct Size {
    int width = 0, height = 0;
};

// Pixels at `dpi` for a length at 96 dots per inch.
int scaledForDpi(int pixels, unsigned dpi);

// The controls in a client area of `client` pixels at `dpi`.
Layout layOut(unsigned dpi, Size client, const LayoutText& text, const TextMeasure& measure);

// The smallest client area that shows every control whole.
Size minimumClientSize(unsigned dpi, const LayoutText& text, const TextMeasure& measure);

// The client area the window opens with: its preferred size, no larger than `available` (the
// work area less the window's frame), and never smaller than the minimum where there is room.
Size openingClientSize(unsigned dpi, Size available, const LayoutText& text,
                       const TextMeasure& measure);

// The lines of the verdict, wrapped at words to a pane `characters` wide, continuation lines
// keeping their indent.
std::string verdictWrapped(const std::string& verdict, int characters);

}  // namespace settings_window
