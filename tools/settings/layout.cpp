#include "tools/settings/layout.h"

#include <algorithm>

#include "companion/messages.h"
#include "companion/report_output.h"

namespace settings_window {

namespace {

// Lengths at 96 dots per inch.
constexpr int kMargin = 12;
constexpr int kGap = 8;
constexpr int kSmallGap = 4;
constexpr int kTrackbarHeight = 30;
constexpr int kMinimumTrackbar = 120;
constexpr int kEditWidth = 86;
constexpr int kMinimumPicture = 260;
constexpr int kMinimumVerdict = 96;
constexpr int kButtonPadding = 24;
constexpr int kCheckBoxPadding = 24;
constexpr int kPreferredWidth = 920;
constexpr int kPreferredHeight = 760;
constexpr int kMinimumStatusLines = 2;
constexpr int kEditInside = 8;
constexpr int kMinimumFolderList = 240;
constexpr int kMinimumBanner = 240;

// The measures shared by every row.
struct Columns {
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
    columns.edit = std::max(scaledForDpi(kEditWidth, dpi),
                            measure.width("-0.000001") + scaledForDpi(kGap, dpi));
    return columns;
}

// The narrowest the left column may be: a row with the shortest trackbar that still works.
int minimumLeftWidth(unsigned dpi, const Columns& columns) {
    return columns.label + scaledForDpi(kMinimumTrackbar, dpi) + columns.keyLabel + columns.edit +
           3 * scaledForDpi(kSmallGap, dpi);
}

int controlHeight(unsigned dpi, const TextMeasure& measure) {
    return std::max(scaledForDpi(24, dpi), measure.lineHeight() + scaledForDpi(8, dpi));
}

int noteHeight(const std::string& note, int width, const TextMeasure& measure) {
    return note.empty() ? 0 : measure.height(note, width);
}

int buttonWidth(unsigned dpi, const std::string& text, const TextMeasure& measure) {
    return measure.width(text) + scaledForDpi(kButtonPadding, dpi);
}

int minimumWidth(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    const auto s = [dpi](int pixels) { return scaledForDpi(pixels, dpi); };
    const int buttons = buttonWidth(dpi, text.normalSizes, measure) +
                        buttonWidth(dpi, text.revert, measure) + 2 * s(kGap) +
                        measure.width(companion::say(companion::msg::window_wrote,
                                                     {{"values", "PedScaleAnimals=0.25"}}));
    const int verdictRow =
        measure.width(text.verdictLabel) + buttonWidth(dpi, text.copyHelp, measure) + s(kGap);
    int widest = std::max(
        3 * s(kMargin) + minimumLeftWidth(dpi, columnsOf(dpi, text, measure)) + s(kMinimumPicture),
        2 * s(kMargin) + std::max(buttons, verdictRow));
    if (!text.banner.empty()) {
        widest = std::max(widest, 2 * s(kMargin) + s(kMinimumBanner) + s(kGap) +
                                      buttonWidth(dpi, text.repair, measure));
    }
    if (text.gameRows) {
        const int folderRow = measure.width(text.folderLabel) + s(kMinimumFolderList) +
                              buttonWidth(dpi, text.browse, measure) + 2 * s(kGap);
        const int pluginRow = measure.width(companion::say(companion::msg::window_plugin_here)) +
                              buttonWidth(dpi, text.install, measure) +
                              buttonWidth(dpi, text.remove, measure) + 2 * s(kGap);
        widest = std::max(widest, 2 * s(kMargin) + std::max(folderRow, pluginRow));
    }
    return widest;
}

}  // namespace

int scaledForDpi(int pixels, unsigned dpi) {
    return static_cast<int>((static_cast<long long>(pixels) * dpi + 48) / 96);
}

Layout layOut(unsigned dpi, Size client, const LayoutText& text, const TextMeasure& measure) {
    const auto s = [dpi](int pixels) { return scaledForDpi(pixels, dpi); };
    const Columns columns = columnsOf(dpi, text, measure);
    const int margin = s(kMargin);
    const int gap = s(kGap);
    const int small = s(kSmallGap);
    const int lineHeight = measure.lineHeight();
    const int controls = controlHeight(dpi, measure);
    const int width = std::max(client.width, minimumWidth(dpi, text, measure));

    // Two columns: the settings on the left, the picture on the right.
    const int minimumLeft = minimumLeftWidth(dpi, columns);
    const int spare = width - 3 * margin - minimumLeft - s(kMinimumPicture);
    const int left = minimumLeft + std::min(std::max(0, spare) / 2, s(160));
    Layout layout;

    int y = margin;
    if (text.gameRows) {
        const int label = measure.width(text.folderLabel) + small;
        const int browse = buttonWidth(dpi, text.browse, measure);
        layout.browse = {width - margin - browse, y, browse, controls};
        layout.folderLabel = {margin, y + (controls - lineHeight) / 2, label, lineHeight};
        layout.folderList = {margin + label + small, y,
                             layout.browse.x - gap - (margin + label + small), controls};
        y += controls + gap;
        const int remove = text.remove.empty() ? 0 : buttonWidth(dpi, text.remove, measure);
        const int install = text.install.empty() ? 0 : buttonWidth(dpi, text.install, measure);
        int buttonsX = width - margin;
        if (remove > 0) {
            buttonsX -= remove;
            layout.remove = {buttonsX, y, remove, controls};
            buttonsX -= gap;
        }
        if (install > 0) {
            buttonsX -= install;
            layout.install = {buttonsX, y, install, controls};
            buttonsX -= gap;
        }
        const int sentenceWidth = buttonsX - margin;
        const int sentence =
            std::max(noteHeight(text.pluginSentence, sentenceWidth, measure), lineHeight);
        layout.pluginSentence = {margin, y + std::max(0, (controls - sentence) / 2), sentenceWidth,
                                 sentence};
        y += std::max(sentence, controls) + gap;
    }
    if (!text.banner.empty()) {
        // The banner spans the width, Repair... at its right.
        const int repair = buttonWidth(dpi, text.repair, measure);
        layout.repair = {width - margin - repair, y, repair, controls};
        const int bannerWidth = layout.repair.x - gap - margin;
        const int banner = std::max(noteHeight(text.banner, bannerWidth, measure), lineHeight);
        layout.banner = {margin, y + std::max(0, (controls - banner) / 2), bannerWidth, banner};
        y += std::max(banner, controls) + gap;
    }
    const int top = y;
    layout.enabledBox = {margin, y, measure.width(text.enabledLabel) + s(kCheckBoxPadding),
                         controls};
    y += controls;
    const int enabledNote = noteHeight(text.enabledNote, left, measure);
    layout.enabledNote = {margin, y, left, enabledNote};
    y += enabledNote;

    for (std::size_t i = 0; i < kScaleCount; ++i) {
        RowBoxes& row = layout.rows[i];
        y += gap;
        const int trackbarX = margin + columns.label + small;
        const int trackbarWidth =
            left - columns.label - columns.keyLabel - columns.edit - 3 * small;
        const int keyX = trackbarX + trackbarWidth + small;
        const int middle = y + s(kTrackbarHeight) / 2;
        row.label = {margin, middle - lineHeight / 2, columns.label, lineHeight};
        row.trackbar = {trackbarX, y, trackbarWidth, s(kTrackbarHeight)};
        row.lowEnd = {trackbarX, y + s(kTrackbarHeight), measure.width(text.lowEnd), lineHeight};
        const int high = measure.width(text.highEnd);
        row.highEnd = {trackbarX + trackbarWidth - high, y + s(kTrackbarHeight), high, lineHeight};
        row.keyLabel = {keyX, middle - lineHeight / 2, columns.keyLabel, lineHeight};
        row.edit = {keyX + columns.keyLabel + small, middle - controls / 2, columns.edit, controls};
        y += s(kTrackbarHeight) + lineHeight;
        const int note = noteHeight(text.notes[i], left, measure);
        row.note = {margin, y, left, note};
        y += note;
    }

    const int pictureX = 2 * margin + left;
    layout.picture = {pictureX, top, width - pictureX - margin,
                      std::max(y - top, s(kMinimumPicture))};
    y = std::max(y, layout.picture.bottom()) + gap;

    // The verdict's label, and at the right the button that copies it for a help request.
    const int copyHelp = buttonWidth(dpi, text.copyHelp, measure);
    layout.copyHelp = {width - margin - copyHelp, y, copyHelp, controls};
    layout.verdictLabel = {margin, y + controls - lineHeight,
                           std::max(measure.width(text.verdictLabel), width / 2), lineHeight};
    layout.verdictLabel.width =
        std::min(layout.verdictLabel.width, layout.copyHelp.x - gap - margin);
    y += controls + small;

    // The bottom: the status, which wraps, beside the buttons.
    const int normal = buttonWidth(dpi, text.normalSizes, measure);
    const int revert = buttonWidth(dpi, text.revert, measure);
    const int statusWidth = width - 2 * margin - normal - revert - 2 * gap;
    // An edit control keeps a few pixels inside its edges.
    const int statusHeight =
        std::max(noteHeight(text.status, statusWidth - s(kEditInside), measure),
                 kMinimumStatusLines * lineHeight) +
        s(kEditInside);
    const int bottom = std::max(statusHeight, controls);

    // The verdict takes the height that is left.
    const int verdictHeight =
        std::max(s(kMinimumVerdict), client.height - margin - bottom - gap - y);
    layout.verdict = {margin, y, width - 2 * margin, verdictHeight};
    y += verdictHeight + gap;
    layout.status = {margin, y, statusWidth, statusHeight};
    layout.normalSizes = {margin + statusWidth + gap, y, normal, controls};
    layout.revert = {layout.normalSizes.right() + gap, y, revert, controls};
    layout.contentWidth = width;
    layout.contentHeight = y + bottom + margin;
    return layout;
}

Size minimumClientSize(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    const int width = minimumWidth(dpi, text, measure);
    // The height of everything with the verdict at its least: laid out in no height at all.
    return {width, layOut(dpi, Size{width, 0}, text, measure).contentHeight};
}

Size openingClientSize(unsigned dpi, Size available, const LayoutText& text,
                       const TextMeasure& measure) {
    const Size minimum = minimumClientSize(dpi, text, measure);
    Size size{std::max(scaledForDpi(kPreferredWidth, dpi), minimum.width),
              std::max(scaledForDpi(kPreferredHeight, dpi), minimum.height)};
    size.width = std::min(size.width, available.width);
    size.height = std::min(size.height, available.height);
    return size;
}

std::string verdictWrapped(const std::string& verdict, int characters) {
    return companion::wrapText(verdict, static_cast<std::size_t>(std::max(characters, 20)));
}

}  // namespace settings_window
