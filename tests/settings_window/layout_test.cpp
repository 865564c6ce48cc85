// The settings window's layout on the screens players have, at every scaling Windows offers, with
// a file full of mistakes (every note shows) and with text as long as a translation's: nothing
// overlaps, every control lies in the content, every text fits its control, the footer lies whole
// in the client area however short the window, and the window fits the work area, scrolling
// what does not fit.
#include "tools/settings/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "companion/words/messages.h"
#include "tests/support/case_name.h"
#include "tools/settings/footer.h"
#include "tools/settings/scale_looks.h"

namespace {

using settings_window::Box;
using settings_window::ClientSplit;
using settings_window::FooterLayout;
using settings_window::Layout;
using settings_window::LayoutText;
using settings_window::Size;

// Text as a proportional UI font of 9 points measures it: about 7 pixels a character and 16 a
// line at 96 dpi, wrapped at words.
class AverageFont : public settings_window::TextMeasure {
  public:
    explicit AverageFont(unsigned dpi) : dpi_(dpi) {}
    int width(const std::string& text) const override {
        return static_cast<int>(text.size()) * character();
    }
    int height(const std::string& text, int width) const override {
        const std::size_t perLine = std::max(1, width / character());
        int lines = 1;
        std::size_t column = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos) end = text.size();
            const std::size_t word = end - start;
            if (column > 0 && column + 1 + word > perLine) {
                ++lines;
                column = 0;
            }
            column += (column > 0 ? 1 : 0) + word;
            while (column > perLine) {  // a word longer than a line breaks inside it
                ++lines;
                column -= perLine;
            }
            start = end + 1;
        }
        return lines * lineHeight();
    }
    // An edit control wraps its text inside margins of its own: a pixel or two a side for a
    // Latin font, half a character a side for a Chinese, Japanese or Korean one, about 3 pixels
    // at 96 dpi.
    int editHeight(const std::string& text, int width) const override {
        return height(text, width - 2 * settings_window::scaledForDpi(3, dpi_));
    }
    int lineHeight() const override { return settings_window::scaledForDpi(16, dpi_); }
    unsigned dpi() const { return dpi_; }

  private:
    int character() const { return settings_window::scaledForDpi(7, dpi_); }
    unsigned dpi_;
};

LayoutText englishText() {
    LayoutText text;
    text.enabledLabel = "Enabled";
    text.labels = {"Men", "Women", "Animals", "Player"};
    text.keyLabels = {"PedScaleMale =", "PedScaleFemale =", "PedScaleAnimals =", "PlayerScale ="};
    text.lowEnd = "0.1";
    text.highEnd = "3";
    text.verdictLabel = "Verdict: what the plug-in reads";
    text.normalSizes = "Normal sizes";
    text.revert = "Revert";
    text.copyHelp = "Copy for a help request";
    return text;
}

// Started outside a game folder: the game folder's row and the plug-in's, with both buttons.
LayoutText chosenGameFolder(LayoutText text) {
    text.folderRow = true;
    text.pluginRow = true;
    text.folderLabel = "Game folder:";
    text.browse = "Browse...";
    text.pluginSentence =
        "This game folder has Dwindler.asi 0.8.0.0, and 0.9.0.0 is beside this program: Update "
        "replaces it.";
    text.install = "Update";
    text.remove = "Remove";
    return text;
}

// Every note the window can show at once, as the file of mistakes players make gives them, with
// the banner and Repair... above the rows.
LayoutText fullOfMistakes() {
    LayoutText text = englishText();
    text.banner =
        "Dwindler.ini has 4 mistakes: the game uses the fallback sizes until they are repaired.";
    text.repair = "&Repair...";
    text.enabledNote = "\"TRUE ; on\" reads as off: Repair writes TRUE";
    text.notes = {"\"0,7\" reads as 0: Repair writes 0.7",
                  "Missing: Repair adds 0.5, the size the game uses now",
                  "The game uses 0.5 until the file is repaired",
                  "\"big\" is no number: Repair offers 0.5 / 1.0"};
    text.status = "Your first change also repairs the file's mistakes, as Repair would.";
    return text;
}

// Every text half as long again, as a German or Russian translation is.
LayoutText longer(LayoutText text) {
    auto grow = [](std::string& s) { s += " " + s.substr(0, s.size() / 2); };
    grow(text.enabledLabel);
    grow(text.enabledNote);
    for (auto* list : {&text.labels, &text.keyLabels, &text.notes}) {
        for (std::string& s : *list) grow(s);
    }
    grow(text.verdictLabel);
    grow(text.status);
    grow(text.normalSizes);
    grow(text.revert);
    grow(text.copyHelp);
    grow(text.folderLabel);
    grow(text.browse);
    grow(text.pluginSentence);
    grow(text.install);
    grow(text.remove);
    grow(text.banner);
    grow(text.repair);
    return text;
}

struct Named {
    const char* name;
    Box box;
    std::string text;  // what must fit in it ("" for nothing)
    bool wraps;
    bool edit = false;  // an edit control's text, which it wraps inside its margins
};

// What scrolls.
std::vector<Named> boxesOf(const Layout& layout, const LayoutText& text) {
    std::vector<Named> boxes = {
        {"enabled", layout.enabledBox, text.enabledLabel, false},
        {"enabledNote", layout.enabledNote, text.enabledNote, true},
        {"picture", layout.picture, "", false},
        {"verdictLabel", layout.verdictLabel, text.verdictLabel, false},
        {"verdict", layout.verdict, "", false},
    };
    if (text.folderRow) {
        boxes.insert(boxes.end(), {{"folderLabel", layout.folderLabel, text.folderLabel, false},
                                   {"folderList", layout.folderList, "", false},
                                   {"browse", layout.browse, text.browse, false}});
    }
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const auto& row = layout.rows[i];
        boxes.push_back({"label", row.label, text.labels[i], false});
        boxes.push_back({"trackbar", row.trackbar, "", false});
        boxes.push_back({"lowEnd", row.lowEnd, text.lowEnd, false});
        boxes.push_back({"highEnd", row.highEnd, text.highEnd, false});
        boxes.push_back({"keyLabel", row.keyLabel, text.keyLabels[i], false});
        boxes.push_back({"edit", row.edit, "", false});
        boxes.push_back({"note", row.note, text.notes[i], true});
    }
    return boxes;
}

// The footer's.
std::vector<Named> boxesOf(const FooterLayout& footer, const LayoutText& text) {
    std::vector<Named> boxes = {
        {"rule", footer.rule, "", false},
        {"status", footer.status, text.status, true, true},
        {"normalSizes", footer.normalSizes, text.normalSizes, false},
        {"revert", footer.revert, text.revert, false},
        {"copyHelp", footer.copyHelp, text.copyHelp, false},
    };
    if (!text.banner.empty()) {
        boxes.insert(boxes.end(), {{"banner", footer.banner, text.banner, true},
                                   {"repair", footer.repair, text.repair, false}});
    }
    if (text.pluginRow) {
        boxes.insert(boxes.end(),
                     {{"pluginSentence", footer.pluginSentence, text.pluginSentence, true},
                      {"install", footer.install, text.install, false},
                      {"remove", footer.remove, text.remove, false}});
    }
    return boxes;
}

bool overlap(const Box& a, const Box& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Boxes that each lie within `width` and `height`, hold their text, and overlap no other.
void expectSound(const std::vector<Named>& boxes, int width, int height, const AverageFont& font) {
    for (const Named& named : boxes) {
        const Box& box = named.box;
        const bool empty = box.height == 0 && named.wraps && named.text.empty();
        if (empty) continue;
        EXPECT_GT(box.width, 0) << named.name;
        EXPECT_GT(box.height, 0) << named.name;
        EXPECT_GE(box.x, 0) << named.name;
        EXPECT_GE(box.y, 0) << named.name;
        EXPECT_LE(box.right(), width) << named.name << " lies past the content";
        EXPECT_LE(box.bottom(), height) << named.name << " lies past the content";
        if (!named.text.empty()) {
            if (named.wraps) {
                const int needed = named.edit ? font.editHeight(named.text, box.width)
                                              : font.height(named.text, box.width);
                EXPECT_GE(box.height, needed) << named.name << " cuts its text";
            } else {
                EXPECT_GE(box.width, font.width(named.text)) << named.name << " is too narrow";
                EXPECT_GE(box.height, font.lineHeight()) << named.name << " is too low";
            }
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            if (boxes[i].box.height == 0 || boxes[j].box.height == 0) continue;
            EXPECT_FALSE(overlap(boxes[i].box, boxes[j].box))
                << boxes[i].name << " overlaps " << boxes[j].name;
        }
    }
}

// What scrolls, in a pane of `pane`: within the content it scrolls through.
void expectSound(const Layout& layout, const LayoutText& text, Size pane, const AverageFont& font) {
    expectSound(boxesOf(layout, text), std::max(pane.width, layout.contentWidth),
                std::max(pane.height, layout.contentHeight), font);
}

// The client area split: the footer whole within it, below the pane; what scrolls sound in
// the pane.
void expectSound(const ClientSplit& split, const LayoutText& text, Size client,
                 const AverageFont& font) {
    EXPECT_EQ(split.pane.bottom() + split.footer.height, client.height) << "the footer floats";
    std::vector<Named> footer = boxesOf(split.footer, text);
    expectSound(footer, client.width, client.height, font);
    for (const Named& named : footer) {
        if (named.box.height == 0) continue;
        EXPECT_GE(named.box.y, split.pane.bottom()) << named.name << " is under the pane";
    }
    expectSound(
        settings_window::layOut(font.dpi(), {split.pane.width, split.pane.height}, text, font),
        text, {split.pane.width, split.pane.height}, font);
}

struct ScreenCase {
    const char* name;
    Size workArea;  // the screen less the taskbar
    unsigned dpi;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

std::vector<ScreenCase> screens() {
    std::vector<ScreenCase> cases;
    static const std::vector<std::pair<const char*, Size>> areas = {
        {"1366x768", {1366, 728}}, {"1920x1080", {1920, 1040}}, {"2560x1440", {2560, 1400}}};
    static const std::vector<std::pair<const char*, unsigned>> scalings = {
        {"100", 96}, {"125", 120}, {"150", 144}, {"175", 168}, {"200", 192}};
    static std::vector<std::string> names;
    names.reserve(areas.size() * scalings.size());
    for (const auto& [area, size] : areas) {
        for (const auto& [scaling, dpi] : scalings) {
            names.push_back(std::string(area) + "At" + scaling);
            cases.push_back({names.back().c_str(), size, dpi});
        }
    }
    return cases;
}

// The window's frame at `dpi`: borders and the caption.
Size frame(unsigned dpi) {
    return {settings_window::scaledForDpi(16, dpi), settings_window::scaledForDpi(39, dpi)};
}

class LayoutOnScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(LayoutOnScreen, FitsAndNothingOverlapsOrIsCut) {
    const ScreenCase& screen = GetParam();
    const AverageFont font(screen.dpi);
    const Size border = frame(screen.dpi);
    const Size available{screen.workArea.width - border.width,
                         screen.workArea.height - border.height};
    for (const LayoutText& text :
         {englishText(), fullOfMistakes(), longer(fullOfMistakes()),
          chosenGameFolder(fullOfMistakes()), longer(chosenGameFolder(fullOfMistakes()))}) {
        const Size opening = settings_window::openingClientSize(screen.dpi, available, text, font);
        EXPECT_LE(opening.width, available.width) << "the window is wider than the work area";
        EXPECT_LE(opening.height, available.height) << "the window is taller than the work area";
        const ClientSplit split = settings_window::splitClient(screen.dpi, opening, text, font);
        expectSound(split, text, opening, font);
        // Where the work area is tall enough, every row shows as the window opens.
        const Size pane{split.pane.width, split.pane.height};
        const Layout layout = settings_window::layOut(screen.dpi, pane, text, font);
        if (opening.height < available.height) {
            EXPECT_LE(layout.contentHeight, pane.height) << "scrolls where it fits";
        }
        // At its smallest it is shorter than the work area, and shows the footer whole, with a
        // pane above it that scrolls through the rest.
        const Size minimum = settings_window::minimumClientSize(screen.dpi, text, font);
        EXPECT_LT(minimum.height, available.height) << "the window cannot be shortened";
        if (screen.dpi <= 144) {
            EXPECT_LT(minimum.height, available.height * 3 / 4) << "hardly shorter";
        }
        const ClientSplit smallest = settings_window::splitClient(screen.dpi, minimum, text, font);
        expectSound(smallest, text, minimum, font);
        EXPECT_GE(smallest.pane.height, settings_window::scaledForDpi(120, screen.dpi));
        // The content is no wider than the client area wherever the minimum fits.
        if (minimum.width <= available.width) {
            EXPECT_LE(layout.contentWidth, opening.width) << "scrolls sideways where it fits";
        }
    }
}

// Made shorter, only the pane loses height: the footer keeps its size and moves up with the
// bottom edge.
TEST(Layout, AShorterWindowShortensOnlyThePane) {
    for (const unsigned dpi : {96u, 144u, 192u}) {
        const AverageFont font(dpi);
        const LayoutText text = chosenGameFolder(fullOfMistakes());
        const ClientSplit tall = settings_window::splitClient(dpi, {1300, 1000}, text, font);
        const ClientSplit shorter = settings_window::splitClient(dpi, {1300, 700}, text, font);
        EXPECT_EQ(tall.pane.height - shorter.pane.height, 300) << dpi;
        EXPECT_EQ(tall.footer.height, shorter.footer.height) << dpi;
        EXPECT_EQ(tall.footer.status.y - shorter.footer.status.y, 300) << dpi;
        EXPECT_EQ(tall.footer.install.y - shorter.footer.install.y, 300) << dpi;
        EXPECT_EQ(shorter.pane.bottom() + shorter.footer.height, 700) << dpi;
        // Lower than the footer, the window shows the footer from its top, the pane none.
        const ClientSplit none = settings_window::splitClient(dpi, {1300, 50}, text, font);
        EXPECT_EQ(none.pane.height, 0) << dpi;
        EXPECT_EQ(none.footer.rule.y, 0) << dpi;
    }
}

// The footer from the top: the plug-in's row, the banner, then the status; each button at
// the right margin beside its sentence, and the buttons that act to the right of the status.
TEST(Layout, TheFooterKeepsEachButtonBesideItsSentence) {
    for (const unsigned dpi : {96u, 144u, 192u}) {
        const AverageFont font(dpi);
        const int margin = settings_window::scaledForDpi(12, dpi);
        const FooterLayout footer =
            settings_window::layOutFooter(dpi, 1600, chosenGameFolder(fullOfMistakes()), font);
        EXPECT_EQ(footer.rule.y, 0) << dpi;
        EXPECT_LT(footer.rule.bottom(), footer.pluginSentence.y) << dpi;
        EXPECT_LT(footer.install.bottom(), footer.banner.y) << dpi;
        EXPECT_LT(footer.repair.bottom(), footer.status.y) << dpi;
        for (const Box& right : {footer.remove, footer.repair, footer.revert}) {
            EXPECT_EQ(right.right(), 1600 - margin) << dpi;
        }
        EXPECT_LT(footer.install.right(), footer.remove.x) << dpi;
        EXPECT_LT(footer.pluginSentence.right(), footer.install.x) << dpi;
        EXPECT_LT(footer.banner.right(), footer.repair.x) << dpi;
        EXPECT_LT(footer.status.right(), footer.copyHelp.x) << dpi;
        EXPECT_LT(footer.copyHelp.right(), footer.normalSizes.x) << dpi;
        EXPECT_LT(footer.normalSizes.right(), footer.revert.x) << dpi;
        EXPECT_EQ(footer.height, footer.status.bottom() + margin) << dpi;
        // Without the plug-in's row or the banner, the status row comes first, and a hidden
        // button takes no room.
        LayoutText plain = englishText();
        plain.pluginRow = true;
        plain.pluginSentence = "Dwindler.asi is in this game folder.";
        plain.remove = "Remove";
        const FooterLayout lean = settings_window::layOutFooter(dpi, 1600, plain, font);
        EXPECT_EQ(lean.install.width, 0) << dpi;
        EXPECT_EQ(lean.remove.right(), 1600 - margin) << dpi;
        EXPECT_EQ(lean.banner.height, 0) << dpi;
        EXPECT_LT(lean.height, footer.height) << dpi;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOnScreen, testing::ValuesIn(screens()),
                         test_support::CaseName{});

// Grown, the verdict takes the height and the picture the width; nothing else grows apart.
TEST(Layout, TheVerdictTakesTheHeightThatIsLeft) {
    const AverageFont font(96);
    const LayoutText text = englishText();
    const Layout small = settings_window::layOut(96, {900, 700}, text, font);
    const Layout tall = settings_window::layOut(96, {900, 1000}, text, font);
    EXPECT_EQ(tall.verdict.height - small.verdict.height, 300);
    EXPECT_EQ(tall.contentHeight, 1000);
    const Layout wide = settings_window::layOut(96, {1400, 700}, text, font);
    EXPECT_GT(wide.picture.width, small.picture.width);
}

// The columns line up: every row's box ends where its note and the Enabled note end, and the
// picture, the verdict and, in the footer, Revert end one margin from the right.
TEST(Layout, ColumnsLineUp) {
    for (const unsigned dpi : {96u, 144u, 192u}) {
        const AverageFont font(dpi);
        const LayoutText text = fullOfMistakes();
        const Layout layout = settings_window::layOut(dpi, {1600, 1000}, text, font);
        const int margin = settings_window::scaledForDpi(12, dpi);
        const int left = layout.enabledNote.right();
        for (const auto& row : layout.rows) {
            EXPECT_EQ(row.edit.right(), left) << dpi;
            EXPECT_EQ(row.note.right(), left) << dpi;
            EXPECT_EQ(row.trackbar.x, row.lowEnd.x) << dpi;
            EXPECT_EQ(row.trackbar.right(), row.highEnd.right()) << dpi;
        }
        const FooterLayout footer = settings_window::layOutFooter(dpi, 1600, text, font);
        for (const Box& box : {layout.picture, layout.verdict, footer.revert}) {
            EXPECT_EQ(box.right(), 1600 - margin) << dpi;
        }
        EXPECT_EQ(layout.verdict.x, margin) << dpi;
    }
}

// The game folder's row spans the width above the columns, Browse... at the right margin.
TEST(Layout, TheFolderRowSpansTheTop) {
    for (const unsigned dpi : {96u, 144u, 192u}) {
        const AverageFont font(dpi);
        const LayoutText text = chosenGameFolder(englishText());
        const Layout layout = settings_window::layOut(dpi, {1600, 1000}, text, font);
        const int margin = settings_window::scaledForDpi(12, dpi);
        EXPECT_EQ(layout.browse.right(), 1600 - margin) << dpi;
        EXPECT_GT(layout.folderList.width, 1600 / 2) << dpi;
        EXPECT_GT(layout.enabledBox.y, layout.folderList.bottom()) << dpi;
        EXPECT_EQ(layout.picture.y, layout.enabledBox.y) << dpi;
        // Without the rows, the window is as it was: the settings start at the top margin.
        const Layout plain = settings_window::layOut(dpi, {1600, 1000}, englishText(), font);
        EXPECT_EQ(plain.enabledBox.y, margin) << dpi;
        EXPECT_EQ(plain.folderList.width, 0) << dpi;
    }
}

// A pane lower than the content: the content keeps its height, the verdict its least, and the
// pane scrolls.
TEST(Layout, TooLowAPaneScrolls) {
    const AverageFont font(144);
    const LayoutText text = fullOfMistakes();
    const Size minimum = settings_window::minimumClientSize(144, text, font);
    const int whole = settings_window::layOut(144, {minimum.width, 0}, text, font).contentHeight;
    const Layout layout = settings_window::layOut(144, {minimum.width, whole / 2}, text, font);
    EXPECT_EQ(layout.contentHeight, whole);
    EXPECT_EQ(layout.verdict.height, settings_window::scaledForDpi(96, 144));
}

// A note is one line at the width the window opens with, in English: each note the window says,
// with the longest values the mistakes players make give it. (A translation may take two.)
TEST(Layout, EveryNoteIsOneLineAtTheOpeningWidthInEnglish) {
    namespace msg = companion::msg;
    using companion::say;
    const std::string notes[] = {
        say(msg::note_reads_as, {{"text", "\"1,25\""}, {"value", "1"}, {"meant", "1.25"}}),
        say(msg::note_unreadable, {{"text", "\"\u201C0.8\u201D\""}, {"meant", "0.8"}}),
        say(msg::note_missing, {{"meant", "0.5"}}),
        say(msg::note_choice_reads_as,
            {{"text", "\"80%\""}, {"value", "80"}, {"options", "0.8 / 80"}}),
        say(msg::note_choice_unreadable, {{"text", "\"big\""}, {"options", "0.5 / 1.0"}}),
        say(msg::note_repair_change,
            {{"line", "4"}, {"before", "PedScaleAnimal=1.5"}, {"after", "PedScaleAnimals=1.5"}}),
        say(msg::note_repair_change_added, {{"line", "6"}, {"after", "PedScaleFemale=0.5"}}),
        say(msg::note_repair_change_removed, {{"line", "6"}, {"before", "PedScaleMale=0.8"}}),
        say(msg::note_not_yet, {{"now", "0.5"}}),
        say(msg::note_enabled_reads_off, {{"text", "\"TRUE ; on\""}, {"meant", "TRUE"}}),
        say(msg::note_enabled_on_until_repaired),
        say(msg::note_typed_reads_as, {{"text", "\"0.75x\""}, {"value", "0.75"}}),
        say(msg::note_typed_unreadable, {{"text", "\"1e39\""}}),
    };
    const std::pair<Size, unsigned> screens[] = {
        {{1366, 728}, 96}, {{1920, 1040}, 96}, {{1920, 1040}, 144}};
    for (const auto& [workArea, dpi] : screens) {
        const AverageFont font(dpi);
        const Size border = frame(dpi);
        const LayoutText text = fullOfMistakes();
        const Size opening = settings_window::openingClientSize(
            dpi, {workArea.width - border.width, workArea.height - border.height}, text, font);
        const ClientSplit split = settings_window::splitClient(dpi, opening, text, font);
        const Layout layout =
            settings_window::layOut(dpi, {split.pane.width, split.pane.height}, text, font);
        for (const std::string& note : notes) {
            EXPECT_EQ(font.height(note, layout.rows[0].note.width), font.lineHeight())
                << note << " at " << workArea.width << " and " << dpi << " dpi";
            EXPECT_EQ(font.height(note, layout.enabledNote.width), font.lineHeight()) << note;
        }
    }
}

TEST(Layout, TheVerdictWrapsKeepingItsIndent) {
    EXPECT_EQ(settings_window::verdictWrapped("  - one two three four five six\n", 20),
              "  - one two three\n    four five six\n");
}

// The sentences the status says at its longest, in `language`: a folder Windows protects, with
// what waits, and a read-only file.
std::vector<std::string> longStatuses(companion::Language language) {
    namespace msg = companion::msg;
    const std::string folder =
        "C:\\Program Files (x86)\\Steam\\steamapps\\common\\Red Dead "
        "Redemption 2";
    return {companion::sentences(companion::sayIn(language, msg::write_folder_protected,
                                                  {{"file", "Dwindler.ini"}, {"folder", folder}}),
                                 companion::sayIn(language, msg::save_kept_unsaved)),
            companion::sayIn(language, msg::write_read_only, {{"file", "Dwindler.ini"}})};
}

// The status holds every line of its text as its edit control wraps it, inside its margins, at
// every width from the footer's narrowest on, in every language: its last line is never cut.
// The measure's widths are exact to the pixel, so that one width or another ends a line within
// a margin of a word, where the edit control breaks it and a plain measure of the text does
// not.
TEST(Layout, TheStatusHoldsEveryLineInsideTheEditControlsMargins) {
    for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
        const AverageFont font(dpi);
        for (std::size_t each = 0; each < companion::kLanguageCount; ++each) {
            const auto language = static_cast<companion::Language>(each);
            for (const std::string& status : longStatuses(language)) {
                LayoutText text = englishText();
                text.status = status;
                const int narrowest = settings_window::footerMinimumWidth(dpi, text, font);
                for (int width = narrowest;
                     width < narrowest + settings_window::scaledForDpi(600, dpi); ++width) {
                    const Box box = settings_window::layOutFooter(dpi, width, text, font).status;
                    const int needed = font.editHeight(status, box.width);
                    if (needed > box.height) {
                        ADD_FAILURE()
                            << "at " << dpi << " dpi and " << width << " pixels, the "
                            << companion::languageTag(language) << " status needs " << needed
                            << " pixels of its " << box.height << ": " << status;
                        break;
                    }
                }
            }
        }
    }
}

// The window's texts in `language`, as the catalogue says them: every caption, the game
// folder's row, the plug-in's row with Update and Remove, the banner with Repair..., and the
// longest status.
LayoutText catalogueText(companion::Language language) {
    namespace msg = companion::msg;
    const auto said = [language](msg::Id id,
                                 std::initializer_list<companion::Placeholder> values = {}) {
        return companion::sayIn(language, id, values);
    };
    LayoutText text = englishText();
    text.enabledLabel = said(msg::label_enabled);
    for (std::size_t i = 0; i < text.labels.size(); ++i) {
        text.labels[i] = said(settings_window::kScaleLooks[i].label);
    }
    text.verdictLabel = said(msg::label_verdict);
    text.normalSizes = said(msg::button_normal_sizes);
    text.revert = said(msg::button_revert);
    text.copyHelp = said(msg::button_copy_help);
    text.folderRow = true;
    text.folderLabel = said(msg::label_game_folder);
    text.browse = said(msg::button_browse);
    text.pluginRow = true;
    text.pluginSentence = said(msg::need_update, {{"old", "0.8.0.0"}, {"new", "0.9.0.0"}});
    text.install = said(msg::button_update);
    text.remove = said(msg::button_remove);
    text.banner =
        said(msg::window_banner_fallback_many, {{"file", "Dwindler.ini"}, {"count", "4"}});
    text.repair = said(msg::button_repair);
    text.status = longStatuses(language).front();
    return text;
}

// At the window's smallest, and with the footer at its narrowest, in every language at every
// scaling, and with a Copy button as long as a translation might make it: each button holds its
// caption, and no box overlaps another.
TEST(Layout, AtItsSmallestEveryLanguagesButtonsFitAndNothingOverlaps) {
    for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
        const AverageFont font(dpi);
        for (std::size_t each = 0; each < companion::kLanguageCount; ++each) {
            const auto language = static_cast<companion::Language>(each);
            for (const bool madeUp : {false, true}) {
                LayoutText text = catalogueText(language);
                // 40 characters.
                if (madeUp) text.copyHelp = "&Copy the whole report for a help request";
                SCOPED_TRACE(std::string(companion::languageTag(language)) + " at " +
                             std::to_string(dpi) + " dpi, Copy reading " + text.copyHelp);
                const Size minimum = settings_window::minimumClientSize(dpi, text, font);
                expectSound(settings_window::splitClient(dpi, minimum, text, font), text, minimum,
                            font);
                const int narrowest = settings_window::footerMinimumWidth(dpi, text, font);
                const FooterLayout footer =
                    settings_window::layOutFooter(dpi, narrowest, text, font);
                expectSound(boxesOf(footer, text), narrowest, footer.height, font);
                EXPECT_GE(footer.copyHelp.width, font.width(text.copyHelp));
            }
        }
    }
}

}  // namespace
