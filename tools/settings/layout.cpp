/*
 * Turns a DPI and measured text into pixel boxes for the part of the window that scrolls, and into
 * the window's minimum and opening sizes. Lengths are written at 96 dots per inch and go through
 * scaledForDpi before use. columnsOf settles the widths the rows share, the minimum widths build
 * on it, and layOut stretches a pane that is too narrow to that minimum, then places the controls
 * from top to bottom with a running y. The two window sizes add the footer's height to these
 * results. Nothing is kept between calls.
 */
#include "tools/settings/layout.h"

#include <algorithm>

#include "companion/words/report_output.h"
#include "tools/settings/footer.h"

namespace settings_window {

namespace {

// Lengths at 96 dots per inch.
constexpr int kTrackbarHeight = 30;
constexpr int kMinimumTrackbar = 120;
constexpr int kEditWidth = 86;
constexpr int kMinimumPicture = 260;
constexpr int kMinimumVerdict = 96;
constexpr int kButtonPadding = 24;
constexpr int kCheckBoxPadding = 24;
constexpr int kPreferredWidth = 920;
constexpr int kPreferredHeight = 760;
constexpr int kMinimumFolderList = 240;
// The least of what scrolls the window may show: the Enabled box and a row.
constexpr int kMinimumPane = 120;

// The measures shared by every row.
struct Columns {
    // Each is the widest need of all the rows, so that the trackbars and edit boxes line up from
    // row to row.
    int label = 0, keyLabel = 0, edit = 0;
};

Columns columnsOf(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    Columns columns;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        columns.label = std::max(columns.label, measure.width(text.labels[i]));
        columns.keyLabel = std::max(columns.keyLabel, measure.width(text.keyLabels[i]));
    }
    columns.label += scaledForDpi(kSmallGap, dpi);
    columns.keyLabel += scaledForDpi(kSmallGap, dpi);
    // The edit box has room for "-0.000001" in the window's font, even where that is wider than
    // the scaled 86.
    columns.edit = std::max(scaledForDpi(kEditWidth, dpi),
                            measure.width("-0.000001") + scaledForDpi(kGap, dpi));
    return columns;
}

// The narrowest the left column may be: a row with the shortest trackbar that still works.
int minimumLeftWidth(unsigned dpi, const Columns& columns) {
    // The three small gaps are the ones layOut leaves between label, trackbar, key label and edit
    // box. The two sums must agree, or the trackbar could fall below its minimum.
    return columns.label + scaledForDpi(kMinimumTrackbar, dpi) + columns.keyLabel + columns.edit +
           3 * scaledForDpi(kSmallGap, dpi);
}

// The narrowest what scrolls may be: the two columns, the verdict's label and the folder's row.
int minimumWidth(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    const auto s = [dpi](int pixels) { return scaledForDpi(pixels, dpi); };
    int widest = std::max(
        3 * s(kMargin) + minimumLeftWidth(dpi, columnsOf(dpi, text, measure)) + s(kMinimumPicture),
        2 * s(kMargin) + measure.width(text.verdictLabel));
    if (text.folderRow) {
        // The two gaps stand for what layOut spends in this row: at 96 dpi, 4 + 4 after the label
        // and 8 before the button, 16 in all.
        const int folderRow = measure.width(text.folderLabel) + s(kMinimumFolderList) +
                              buttonWidth(dpi, text.browse, measure) + 2 * s(kGap);
        widest = std::max(widest, 2 * s(kMargin) + folderRow);
    }
    return widest;
}

}  // namespace

// Adding 48, half of 96, rounds a length of zero or more to the nearest pixel: 86 at 120 dpi is
// 107.5 and gives 108. The product is taken in long long so that it cannot overflow an int.
int scaledForDpi(int pixels, unsigned dpi) {
    return static_cast<int>((static_cast<long long>(pixels) * dpi + 48) / 96);
}

int controlHeight(unsigned dpi, const TextMeasure& measure) {
    return std::max(scaledForDpi(24, dpi), measure.lineHeight() + scaledForDpi(8, dpi));
}

int buttonWidth(unsigned dpi, const std::string& text, const TextMeasure& measure) {
    return measure.width(text) + scaledForDpi(kButtonPadding, dpi);
}

int wrappedHeight(const std::string& text, int width, const TextMeasure& measure) {
    return text.empty() ? 0 : measure.height(text, width);
}

Layout layOut(unsigned dpi, Size pane, const LayoutText& text, const TextMeasure& measure) {
    const auto s = [dpi](int pixels) { return scaledForDpi(pixels, dpi); };
    const Columns columns = columnsOf(dpi, text, measure);
    const int margin = s(kMargin);
    const int gap = s(kGap);
    const int small = s(kSmallGap);
    const int lineHeight = measure.lineHeight();
    const int controls = controlHeight(dpi, measure);
    // From here on the width may exceed the pane's; contentWidth reports it so that the pane can
    // scroll sideways.
    const int width = std::max(pane.width, minimumWidth(dpi, text, measure));

    // Two columns: the settings on the left, the picture on the right.
    const int minimumLeft = minimumLeftWidth(dpi, columns);
    const int spare = width - 3 * margin - minimumLeft - s(kMinimumPicture);
    // The left column takes half of the spare width, up to 160 at 96 dpi, and the picture gets the
    // rest. With 200 spare they gain 100 each; with 500 the left gains 160 and the picture 340.
    const int left = minimumLeft + std::min(std::max(0, spare) / 2, s(160));
    Layout layout;

    int y = margin;
    if (text.folderRow) {
        const int label = measure.width(text.folderLabel) + small;
        const int browse = buttonWidth(dpi, text.browse, measure);
        layout.browse = {width - margin - browse, y, browse, controls};
        layout.folderLabel = {margin, y + (controls - lineHeight) / 2, label, lineHeight};
        layout.folderList = {margin + label + small, y,
                             layout.browse.x - gap - (margin + label + small), controls};
        y += controls + gap;
    }
    // The picture starts level with the Enabled box, below the folder's row if there is one.
    const int top = y;
    layout.enabledBox = {margin, y, measure.width(text.enabledLabel) + s(kCheckBoxPadding),
                         controls};
    y += controls;
    const int enabledNote = wrappedHeight(text.enabledNote, left, measure);
    layout.enabledNote = {margin, y, left, enabledNote};
    y += enabledNote;

    for (std::size_t i = 0; i < kScaleCount; ++i) {
        RowBoxes& row = layout.rows[i];
        y += gap;
        const int trackbarX = margin + columns.label + small;
        // What the fixed columns leave of the left column; since left is at least minimumLeft,
        // this is never under the scaled kMinimumTrackbar.
        const int trackbarWidth =
            left - columns.label - columns.keyLabel - columns.edit - 3 * small;
        const int keyX = trackbarX + trackbarWidth + small;
        // Label, key label and edit box are centred on the trackbar's middle, though their heights
        // differ.
        const int middle = y + s(kTrackbarHeight) / 2;
        row.label = {margin, middle - lineHeight / 2, columns.label, lineHeight};
        row.trackbar = {trackbarX, y, trackbarWidth, s(kTrackbarHeight)};
        row.lowEnd = {trackbarX, y + s(kTrackbarHeight), measure.width(text.lowEnd), lineHeight};
        const int high = measure.width(text.highEnd);
        row.highEnd = {trackbarX + trackbarWidth - high, y + s(kTrackbarHeight), high, lineHeight};
        row.keyLabel = {keyX, middle - lineHeight / 2, columns.keyLabel, lineHeight};
        row.edit = {keyX + columns.keyLabel + small, middle - controls / 2, columns.edit, controls};
        y += s(kTrackbarHeight) + lineHeight;
        // An empty note has no height, so the next row moves up.
        const int note = wrappedHeight(text.notes[i], left, measure);
        row.note = {margin, y, left, note};
        y += note;
    }

    const int pictureX = 2 * margin + left;
    layout.picture = {pictureX, top, width - pictureX - margin,
                      std::max(y - top, s(kMinimumPicture))};
    // The picture may reach below the last row, so the verdict starts under whichever ends lower.
    y = std::max(y, layout.picture.bottom()) + gap;

    layout.verdictLabel = {margin, y, width - 2 * margin, lineHeight};
    y += lineHeight + small;
    // The verdict takes the height that is left.
    const int verdictHeight = std::max(s(kMinimumVerdict), pane.height - margin - y);
    layout.verdict = {margin, y, width - 2 * margin, verdictHeight};
    layout.contentWidth = width;
    // When the verdict fills the height left over, this equals pane.height and nothing scrolls
    // vertically; when it is held at its minimum, this can be larger.
    layout.contentHeight = layout.verdict.bottom() + margin;
    return layout;
}

Size minimumClientSize(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    const int width =
        std::max(minimumWidth(dpi, text, measure), footerMinimumWidth(dpi, text, measure));
    // The footer is laid out at the width just found, as its height may depend on it.
    return {width,
            layOutFooter(dpi, width, text, measure).height + scaledForDpi(kMinimumPane, dpi)};
}

Size openingClientSize(unsigned dpi, Size available, const LayoutText& text,
                       const TextMeasure& measure) {
    const Size minimum = minimumClientSize(dpi, text, measure);
    const int width = std::max(scaledForDpi(kPreferredWidth, dpi), minimum.width);
    // Every row and the verdict at its least, laid out in no height at all, above the footer.
    const int whole = layOut(dpi, Size{width, 0}, text, measure).contentHeight +
                      layOutFooter(dpi, width, text, measure).height;
    Size size{width, std::max({scaledForDpi(kPreferredHeight, dpi), minimum.height, whole})};
    // The limit to the available area comes last, so on a small screen it wins even over the
    // minimum size.
    size.width = std::min(size.width, available.width);
    size.height = std::min(size.height, available.height);
    return size;
}

std::string verdictWrapped(const std::string& verdict, int characters) {
    // The floor of 20 also keeps a negative count from becoming a huge one in the cast to size_t.
    return companion::wrapText(verdict, static_cast<std::size_t>(std::max(characters, 20)));
}

}  // namespace settings_window
