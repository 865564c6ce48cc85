#include "tools/settings/footer.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "companion/words/messages.h"

namespace settings_window {

namespace {

// Lengths at 96 dots per inch.
constexpr int kRuleHeight = 2;  // an etched line is two pixels at any scaling
constexpr int kMinimumStatusLines = 2;
constexpr int kBelowStatus = 8;
constexpr int kMinimumSentence = 240;

// A sentence that wraps at the left, its buttons at the right margin, the rightmost first.
// Each button of no text is left out, its box empty.
struct ButtonRow {
    Box* sentence;
    std::string text;
    std::vector<std::pair<Box*, const std::string*>> buttons;
    int sentenceLines = 1;  // the least it shows
    bool edit = false;      // the sentence is an edit control's, which wraps it its own way
    int below = 0;          // kept free below the sentence's last line
};

// The height of a row's sentence `width` pixels wide: none for no text.
int sentenceHeight(const ButtonRow& row, int width, const TextMeasure& measure) {
    if (row.text.empty()) return 0;
    return row.edit ? measure.editHeight(row.text, width) : measure.height(row.text, width);
}

// The width of a row's buttons, with a gap before each.
int buttonsWidth(unsigned dpi, const ButtonRow& row, const TextMeasure& measure) {
    int width = 0;
    for (const auto& [box, label] : row.buttons) {
        if (!label->empty()) width += buttonWidth(dpi, *label, measure) + scaledForDpi(kGap, dpi);
    }
    return width;
}

// The row at `y` in a footer `width` wide; its height. Where the sentence would be narrower
// than kMinimumSentence beside its buttons, the buttons go below it, at the right.
int layOutRow(unsigned dpi, int width, int y, const ButtonRow& row, const TextMeasure& measure) {
    const int margin = scaledForDpi(kMargin, dpi);
    const int gap = scaledForDpi(kGap, dpi);
    const int controls = controlHeight(dpi, measure);
    const int buttons = buttonsWidth(dpi, row, measure);
    const bool below = width - 2 * margin - buttons < scaledForDpi(kMinimumSentence, dpi);
    const int sentenceWidth = below ? width - 2 * margin : width - 2 * margin - buttons;
    const int sentence = std::max(sentenceHeight(row, sentenceWidth, measure),
                                  row.sentenceLines * measure.lineHeight()) +
                         row.below;
    const int buttonsY = below ? y + sentence + gap : y;
    int x = width - margin;
    for (const auto& [box, label] : row.buttons) {
        if (label->empty()) continue;
        const int button = buttonWidth(dpi, *label, measure);
        x -= button;
        *box = {x, buttonsY, button, controls};
        x -= gap;
    }
    const int sentenceY = below ? y : y + std::max(0, (controls - sentence) / 2);
    *row.sentence = {margin, sentenceY, sentenceWidth, sentence};
    return below ? sentence + gap + controls : std::max(sentence, controls);
}

// The footer's rows, their boxes in `footer`.
std::vector<ButtonRow> rowsOf(unsigned dpi, const LayoutText& text, FooterLayout& footer) {
    std::vector<ButtonRow> rows;
    if (text.pluginRow) {
        rows.push_back({&footer.pluginSentence,
                        text.pluginSentence,
                        {{&footer.remove, &text.remove}, {&footer.install, &text.install}}});
    }
    if (!text.banner.empty()) {
        rows.push_back({&footer.banner, text.banner, {{&footer.repair, &text.repair}}});
    }
    // The status, beside the buttons that change the values and Copy; it shows two lines at
    // least, so that a sentence of two does not make the window jump. It is an edit control,
    // whose text can be selected and copied, and which breaks its lines as it will: measured
    // as it wraps, so that its last line is never cut.
    rows.push_back({&footer.status,
                    text.status,
                    {{&footer.revert, &text.revert},
                     {&footer.normalSizes, &text.normalSizes},
                     {&footer.copyHelp, &text.copyHelp}},
                    kMinimumStatusLines,
                    true,
                    scaledForDpi(kBelowStatus, dpi)});
    return rows;
}

}  // namespace

int footerMinimumWidth(unsigned dpi, const LayoutText& text, const TextMeasure& measure) {
    FooterLayout unused;
    int widest = scaledForDpi(kMinimumSentence, dpi);
    for (const ButtonRow& row : rowsOf(dpi, text, unused)) {
        widest = std::max(widest, buttonsWidth(dpi, row, measure));
    }
    return 2 * scaledForDpi(kMargin, dpi) + widest;
}

FooterLayout layOutFooter(unsigned dpi, int width, const LayoutText& text,
                          const TextMeasure& measure) {
    const auto s = [dpi](int pixels) { return scaledForDpi(pixels, dpi); };
    width = std::max(width, footerMinimumWidth(dpi, text, measure));
    const int margin = s(kMargin);
    const int gap = s(kGap);
    FooterLayout footer;
    footer.rule = {margin, 0, width - 2 * margin, kRuleHeight};
    int y = kRuleHeight + gap;
    const std::vector<ButtonRow> rows = rowsOf(dpi, text, footer);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) y += gap;
        y += layOutRow(dpi, width, y, rows[i], measure);
    }
    footer.height = y + margin;
    return footer;
}

ClientSplit splitClient(unsigned dpi, Size client, const LayoutText& text,
                        const TextMeasure& measure) {
    ClientSplit split;
    split.footer = layOutFooter(dpi, client.width, text, measure);
    // The footer keeps its height; what scrolls takes what is left, down to nothing.
    const int top = std::max(0, client.height - split.footer.height);
    split.pane = {0, 0, client.width, top};
    for (Box* box :
         {&split.footer.rule, &split.footer.pluginSentence, &split.footer.install,
          &split.footer.remove, &split.footer.banner, &split.footer.repair, &split.footer.status,
          &split.footer.copyHelp, &split.footer.normalSizes, &split.footer.revert}) {
        if (box->width > 0 || box->height > 0) box->y += top;
    }
    return split;
}

}  // namespace settings_window
