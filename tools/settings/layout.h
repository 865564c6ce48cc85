// Where every control of the settings window goes: a plain function of the window's DPI, its
// client area and the measured text, so that it can be tested on every screen and every text
// without a window. What scrolls (the rows, the picture and the verdict) fits its pane, or it
// says how tall it is and the pane scrolls; the footer below it (footer.h) never does.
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
    // The height of the text as a read-only multi-line edit control `width` pixels wide shows
    // it: inside the control's own margins, its lines broken where the control breaks them,
    // which is not always where height() does (Wine's, in Russian, Chinese and Japanese
    // sentences).
    virtual int editHeight(const std::string& text, int width) const = 0;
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
    // The row at the top, shown when the window chose the game folder itself: the folder with
    // its drop-down and Browse...
    bool folderRow = false;
    std::string folderLabel, browse;
    // In the footer when the window edits a game folder's file: what the folder needs of the
    // plug-in, with its buttons (each empty when hidden).
    bool pluginRow = false;
    std::string pluginSentence, install, remove;
    // In the footer while the file has mistakes: the banner, with Repair... beside it; none
    // when `banner` is empty.
    std::string banner, repair;
};

struct RowBoxes {
    Box label, trackbar, lowEnd, highEnd, keyLabel, edit, note;
};

// What scrolls, in the pane's content: from its top left corner before it is scrolled.
struct Layout {
    Box enabledBox, enabledNote;
    std::array<RowBoxes, kScaleCount> rows;
    Box picture, verdictLabel, verdict;
    Box folderLabel, folderList, browse;  // empty without them
    int contentWidth = 0;                 // wider than the pane: it scrolls sideways
    int contentHeight = 0;                // taller than the pane: it scrolls
};

struct Size {
    int width = 0, height = 0;
};

// Pixels at `dpi` for a length at 96 dots per inch.
int scaledForDpi(int pixels, unsigned dpi);

// Lengths at 96 dots per inch that what scrolls and the footer share.
inline constexpr int kMargin = 12;
inline constexpr int kGap = 8;
inline constexpr int kSmallGap = 4;

// The height of a button, a box or a drop-down.
int controlHeight(unsigned dpi, const TextMeasure& measure);
// The width of a button with `text` on it.
int buttonWidth(unsigned dpi, const std::string& text, const TextMeasure& measure);
// The height of `text` wrapped to `width`: none for no text.
int wrappedHeight(const std::string& text, int width, const TextMeasure& measure);

// What scrolls, in a pane of `pane` pixels at `dpi` (its client area, inside its scroll bars).
Layout layOut(unsigned dpi, Size pane, const LayoutText& text, const TextMeasure& measure);

// The smallest client area: the footer whole, above it a pane that shows a few rows and
// scrolls to the others, and the width of the widest row.
Size minimumClientSize(unsigned dpi, const LayoutText& text, const TextMeasure& measure);

// The client area the window opens with: its preferred size, tall enough for every row without
// scrolling, no larger than `available` (the work area less the window's frame), and never
// smaller than the minimum where there is room.
Size openingClientSize(unsigned dpi, Size available, const LayoutText& text,
                       const TextMeasure& measure);

// The lines of the verdict, wrapped at words to a pane `characters` wide, continuation lines
// keeping their indent.
std::string verdictWrapped(const std::string& verdict, int characters);

}  // namespace settings_window
