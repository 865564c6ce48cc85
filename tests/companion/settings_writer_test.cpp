// The settings writer: each rule as a file before and the exact bytes after; and what it
// refuses to write.
#include "companion/settings/settings_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "settings.h"
#include "tests/support/case_name.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"
#include "tests/support/utf16.h"

namespace {

using test_support::utf16le;

using namespace std::string_literals;
using ::testing::ElementsAreArray;

// The three scales a row does not edit, as valid lines, so that the file does not fall back.
const std::string kOtherScales = "PedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n";

// One row feeds both tests of the SettingsWriter suite: the first compares the bytes written, the
// second reads them back through readSettings. The rows are filled in by position, so a field
// added or moved here means changing each row of kWriteCases.
struct WriteCase {
    // The label for the row in failure output. GoogleTest takes only letters, digits and
    // underscores in generated test names, and they must differ within a suite, so a new row needs
    // a name of its own in that form.
    const char* name;
    // The raw bytes of the file, held in a std::string because some rows contain NUL characters.
    // Literals with a NUL in them need the s suffix: without it the text would be cut at the first
    // NUL, and the row would test a shorter file.
    std::string before;
    companion::Setting setting;
    // The whole file expected, not just the changed line. An added key goes in ahead of the line
    // end that closed the last key line, so that end stays last: in MixedTakesTheFirst the new
    // line is led in by "\r\n", the file's first line end, and closed by the old "\n". In
    // NoFinalLineEnd there was no such end, and Enabled=false closes the file without one.
    std::string after;
    // The sentences the edit must report, in this order. Empty means that nothing beyond the
    // setting asked for may be reported, not that the row leaves repairs unchecked.
    std::vector<std::string> repairs;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriteCase. Without it a failure would print the row as a dump of its memory rather than its
// name.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// The float nearest 0.6 is about 0.60000002, yet the rows expect the text "0.6": the writer gives
// the shortest digits that read back as the same float, not the exact value.
const companion::Setting kMale06 = companion::scaleSetting("PedScaleMale", 0.6f);
// The text is written in the case given here, so the rows expect "false". Other rows pass "TRUE"
// and "true" and expect each as spelled.
const companion::Setting kEnabledFalse = companion::enabledSetting("false");

// These sentences must be defined above kWriteCases: objects in one source file are initialized
// from top to bottom, and the table copies them while it is being built. The like sentence for
// PedScaleMale is spelled out in the one row that needs it, MissingKeyInEmptySection.
const std::string kAddedFemale =
    "Added PedScaleFemale=0.5, the value the plug-in used: a scale it cannot read makes it ignore "
    "the whole file, the new value too.";
// Also the only repair expected by RepairOnlyWhatIsNotGiven below, where PedScaleAnimals is the
// one scale that is neither in the file nor given.
const std::string kAddedAnimals =
    "Added PedScaleAnimals=0.5, the value the plug-in used: a scale it cannot read makes it "
    "ignore the whole file, the new value too.";
// The fallback for PlayerScale is 1, where the three other scales fall back to 0.5. In
// EnabledFalseApplyingNowSaid this is the only key added, since the file already holds the three
// others in readable form.
const std::string kAddedPlayer =
    "Added PlayerScale=1, the value the plug-in used: a scale it cannot read makes it ignore the "
    "whole file, the new value too.";

// Rows without kOtherScales often expect more lines than the one set, since each missing scale is
// added too. In MissingSectionAppended, PedScaleMale=0.6 is written first, then the three others
// with their fallbacks, each with a sentence in repairs. A file with no line end of its own, such
// as the empty one, gets "\r\n". In the UTF-16 rows, substr(2) drops the two-byte mark from text
// that is joined on after other text, as the mark may stand only at the start of the file.
const WriteCase kWriteCases[] = {
    // A scale: only the number changes.
    {"Plain",
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    {"QuotesKept",
     "[SETTINGS]\nPedScaleMale = \"0.8\"\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale = \"0.6\"\n" + kOtherScales,
     {}},
    {"CommentAfterNumberKept",
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5 ; "
     "beasts\nPlayerScale=1",
     companion::scaleSetting("PedScaleAnimals", 2.0f),
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=2 ; beasts\nPlayerScale=1",
     {}},
    {"BlanksKept",
     "[SETTINGS]\n  PedScaleMale \t=\t 0.80  \t\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\n  PedScaleMale \t=\t 0.6  \t\n" + kOtherScales,
     {}},
    {"KeySpellingKept",
     "[settings]\npedscalemale=1e-1\n" + kOtherScales,
     kMale06,
     "[settings]\npedscalemale=0.6\n" + kOtherScales,
     {}},
    {"DecimalCommaReplacedWhole",
     "[SETTINGS]\nPedScaleMale=0,8\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    {"TextAfterNumberKept",
     "[SETTINGS]\nPedScaleMale=0.8x\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6x\n" + kOtherScales,
     {}},
    // A percent sign is part of the size the player wrote: it goes with the number, and the
    // comment after it stays.
    {"PercentSignReplacedWithTheNumber",
     "[SETTINGS]\nPedScaleMale=80% ; men\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6 ; men\n" + kOtherScales,
     {}},
    {"PercentSignAfterADecimalComma",
     "[SETTINGS]\nPedScaleMale=0,8%\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    // A comma with no digit after it is no decimal comma: it stays with the text after.
    {"CommaWithoutADigitIsText",
     "[SETTINGS]\nPedScaleMale=0.8,x\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6,x\n" + kOtherScales,
     {}},
    {"FormFeedBeforeTheNumberKept",
     "[SETTINGS]\nPedScaleMale=\f0.8\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=\f0.6\n" + kOtherScales,
     {}},
    // Longer than the lookup reads: replacing only the number would bring more digits into view,
    // so the whole value goes, and the comment after it stays.
    {"ValueLongerThanTheLookupKeepsItsComment",
     "[SETTINGS]\nPedScaleMale=0.8" + std::string(1100, '1') + " ; men\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6 ; men\n" + kOtherScales,
     {}},
    {"NulEndsTheValue",
     "[SETTINGS]\nPedScaleMale=0.8\0junk\n"s + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\0junk\n"s + kOtherScales,
     {}},
    {"UnreadableValueReplaced",
     "[SETTINGS]\nPedScaleMale=big\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    {"UnreadableValueBeforeCommentReplaced",
     "[SETTINGS]\nPedScaleMale=abc ; men\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6 ; men\n" + kOtherScales,
     {}},
    {"QuotesNotAroundTheWholeValueReplaced",
     "[SETTINGS]\nPedScaleMale=\"0.8\" ; men\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6 ; men\n" + kOtherScales,
     {}},
    {"CommentAloneKeptAfterNumber",
     "[SETTINGS]\nPedScaleMale= ; men\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale= 0.6 ; men\n" + kOtherScales,
     {}},
    {"EmptyValueFilled",
     "[SETTINGS]\nPedScaleMale=\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    {"EmptyQuotesFilled",
     "[SETTINGS]\nPedScaleMale=\"\"\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=\"0.6\"\n" + kOtherScales,
     {}},
    {"ShortestText",
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales,
     companion::scaleSetting("PedScaleMale", 1e-40f),
     "[SETTINGS]\nPedScaleMale=1e-40\n" + kOtherScales,
     {}},

    // Which line: the lookup's.
    {"FirstOfDuplicateKeys",
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleMale=0.9\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\nPedScaleMale=0.9\n" + kOtherScales,
     {}},
    {"FirstOfDuplicateSections",
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales + "[SETTINGS]\nPedScaleMale=0.9\n",
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales + "[SETTINGS]\nPedScaleMale=0.9\n",
     {}},
    {"KeyBeforeAnySectionLeft",
     "PedScaleMale=0.9\n[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales,
     kMale06,
     "PedScaleMale=0.9\n[SETTINGS]\nPedScaleMale=0.6\n" + kOtherScales,
     {}},
    {"CommentedKeyLeft",
     "[SETTINGS]\n;PedScaleMale=0.9\nPedScaleMale=0.8\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\n;PedScaleMale=0.9\nPedScaleMale=0.6\n" + kOtherScales,
     {}},

    // A missing key goes after the section's last key line; a missing section at the end.
    {"MissingKeyAfterLastKeyLine",
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales + "; the end\n\n[OTHER]\nx=1\n",
     kEnabledFalse,
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales + "Enabled=false\n; the end\n\n[OTHER]\nx=1\n",
     {}},
    {"MissingKeyInEmptySection",
     "[SETTINGS]  \n[OTHER]\nx=1\n",
     kEnabledFalse,
     "[SETTINGS]  \nEnabled=false\nPedScaleMale=0.5\nPedScaleFemale=0.5\nPedScaleAnimals=0.5\n"
     "PlayerScale=1\n[OTHER]\nx=1\n",
     {"Added PedScaleMale=0.5, the value the plug-in used: a scale it cannot read makes it "
      "ignore the whole file, the new value too.",
      kAddedFemale, kAddedAnimals, kAddedPlayer}},
    {"MissingSectionAppended",
     "[OTHER]\nx=1",
     kMale06,
     "[OTHER]\nx=1\n[SETTINGS]\nPedScaleMale=0.6\nPedScaleFemale=0.5\nPedScaleAnimals=0.5\n"
     "PlayerScale=1\n",
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    // A NUL is a character like any other (a file a crash left part zeroed): the section goes
    // after the whole text, not into the line that holds it.
    {"MissingSectionAfterANul",
     "[OTHER]\nx=1\0 ; end\n"s,
     kMale06,
     "[OTHER]\nx=1\0 ; end\n[SETTINGS]\nPedScaleMale=0.6\nPedScaleFemale=0.5\n"
     "PedScaleAnimals=0.5\nPlayerScale=1\n"s,
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    {"EmptyFile",
     "",
     kMale06,
     "[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\n"
     "PlayerScale=1\r\n",
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    {"NoFinalLineEnd",
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1",
     kEnabledFalse,
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n"
     "Enabled=false",
     {}},

    // Line ends: the file's own.
    {"CrLf",
     "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale="
     "1\r\n",
     kEnabledFalse,
     "[SETTINGS]\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale="
     "1\r\n"
     "Enabled=false\r\n",
     {}},
    {"CrOnly",
     "[SETTINGS]\rPedScaleMale=0.8\rPedScaleFemale=0.7\rPedScaleAnimals=1.5\rPlayerScale=1\r",
     kEnabledFalse,
     "[SETTINGS]\rPedScaleMale=0.8\rPedScaleFemale=0.7\rPedScaleAnimals=1.5\rPlayerScale=1\r"
     "Enabled=false\r",
     {}},
    {"MixedTakesTheFirst",
     "[SETTINGS]\r\nPedScaleMale=0.8\n" + kOtherScales,
     kEnabledFalse,
     "[SETTINGS]\r\nPedScaleMale=0.8\n" + kOtherScales.substr(0, kOtherScales.size() - 1) +
         "\r\nEnabled=false\n",
     {}},

    // Encodings.
    {"Utf16Le",
     utf16le("[SETTINGS]\r\nPedScaleMale = \"0.8\"\r\n" + kOtherScales),
     kMale06,
     utf16le("[SETTINGS]\r\nPedScaleMale = \"0.6\"\r\n" + kOtherScales),
     {}},
    {"Utf16LeMissingKey",
     utf16le("[SETTINGS]\r\nPedScaleMale=0.8\r\n" + kOtherScales),
     kEnabledFalse,
     utf16le("[SETTINGS]\r\nPedScaleMale=0.8\r\n" +
             kOtherScales.substr(0, kOtherScales.size() - 1) + "\r\nEnabled=false\n"),
     {}},
    {"Utf16LeEnabledComment",
     utf16le("[SETTINGS]\r\nEnabled=TRUE ; \x93on\x94\r\nPedScaleMale=0.8\r\n" + kOtherScales),
     kEnabledFalse,
     utf16le("[SETTINGS]\r\n; \x93on\x94\r\nEnabled=false\r\nPedScaleMale=0.8\r\n" + kOtherScales),
     {}},
    // The lookup ignores a last odd byte of a UTF-16 file: it stays last, and the text goes
    // before it, in step with the code units.
    {"Utf16LeOddLastByteStaysLast",
     utf16le("[O]") + "X",
     kMale06,
     utf16le("[O]\r\n[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
             "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n") +
         "X",
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    // U+0A00 ends in the byte of a line feed, but is no line end.
    {"Utf16LeUnitEndingInALineFeedByte",
     utf16le("[O]") + "\x00\x0A"s,
     kMale06,
     utf16le("[O]") + "\x00\x0A"s +
         utf16le("\r\n[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
                 "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n")
             .substr(2),
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    {"Utf16LeOddLastByteAfterTheLastKey",
     utf16le("[SETTINGS]\r\nPedScaleMale=0.8\r\n" + kOtherScales) + "X",
     kEnabledFalse,
     utf16le("[SETTINGS]\r\nPedScaleMale=0.8\r\n" +
             kOtherScales.substr(0, kOtherScales.size() - 1) + "\r\nEnabled=false\n") +
         "X",
     {}},
    {"Utf16LeMarkAlone",
     utf16le(""),
     kMale06,
     utf16le("[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\n"
             "PlayerScale=1\r\n"),
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    {"Utf16LeWithoutTheSection",
     utf16le("[O]\r\n"),
     kMale06,
     utf16le("[O]\r\n[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
             "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n"),
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    // U+010A's low byte is that of a line feed, but it is one character, and no line end.
    {"Utf16LeUnitWithALineFeedLowByte",
     utf16le("[O]") + "\x0A\x01"s,
     kMale06,
     utf16le("[O]") + "\x0A\x01"s +
         utf16le("\r\n[SETTINGS]\r\nPedScaleMale=0.6\r\nPedScaleFemale=0.5\r\n"
                 "PedScaleAnimals=0.5\r\nPlayerScale=1\r\n")
             .substr(2),
     {kAddedFemale, kAddedAnimals, kAddedPlayer}},
    // With the mark gone the file reads, and its Enabled=false with it: that is said.
    {"Utf8MarkRemovedWithEnabledFalseSaid",
     "\xEF\xBB\xBF[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.8\r\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.6\r\n" + kOtherScales,
     {"Removed the UTF-8 byte-order mark at the start of the file: Windows reads it as part of "
      "the first line, which hid the [SETTINGS] header.",
      "Enabled is \"false\": now that the file is read, the plug-in follows it and is off; with "
      "the fallback set it was on."}},
    {"Utf8MarkHidingTheHeaderRemoved",
     "\xEF\xBB\xBF[SETTINGS]\r\nPedScaleMale=0.8\r\n" + kOtherScales,
     kMale06,
     "[SETTINGS]\r\nPedScaleMale=0.6\r\n" + kOtherScales,
     {"Removed the UTF-8 byte-order mark at the start of the file: Windows reads it as part of "
      "the first line, which hid the [SETTINGS] header."}},
    {"Utf8MarkOnALineOfItsOwnKept",
     "\xEF\xBB\xBF\r\n[SETTINGS]\r\nPedScaleMale=0.8\r\n" + kOtherScales,
     kMale06,
     "\xEF\xBB\xBF\r\n[SETTINGS]\r\nPedScaleMale=0.6\r\n" + kOtherScales,
     {}},
    {"Utf8TextKept",
     "; caf\xC3\xA9\n[SETTINGS]\nPedScaleMale=0.8 ; \xE2\x80\x9Cmen\xE2\x80\x9D\n" + kOtherScales,
     kMale06,
     "; caf\xC3\xA9\n[SETTINGS]\nPedScaleMale=0.6 ; \xE2\x80\x9Cmen\xE2\x80\x9D\n" + kOtherScales,
     {}},

    // Enabled: the whole value, its comment moved above it.
    {"EnabledCommentMovesAbove",
     "[SETTINGS]\r\n  Enabled = TRUE ; on \r\nPedScaleMale=0.8\r\n" + kOtherScales,
     kEnabledFalse,
     "[SETTINGS]\r\n; on\r\n  Enabled = false\r\nPedScaleMale=0.8\r\n" + kOtherScales,
     {}},
    {"VerticalTabBeforeEnabledKept",
     "[SETTINGS]\nEnabled=\vTRUE\nPedScaleMale=0.8\n" + kOtherScales,
     kEnabledFalse,
     "[SETTINGS]\nEnabled=\vfalse\nPedScaleMale=0.8\n" + kOtherScales,
     {}},
    // A note without '=' after the last key is no key line: the added key goes before it.
    {"NoteAfterTheLastKeyStaysLast",
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales + "see the README\n",
     kEnabledFalse,
     "[SETTINGS]\nPedScaleMale=0.8\n" + kOtherScales.substr(0, kOtherScales.size() - 1) +
         "\nEnabled=false\nsee the README\n",
     {}},
    {"EnabledQuotesReplaced",
     "[SETTINGS]\nEnabled=\"TRUE\"\nPedScaleMale=0.8\n" + kOtherScales,
     kEnabledFalse,
     "[SETTINGS]\nEnabled=false\nPedScaleMale=0.8\n" + kOtherScales,
     {}},
    {"EnabledAnyTextReplaced",
     "[SETTINGS]\nEnabled=yes please\nPedScaleMale=0.8\n" + kOtherScales,
     companion::enabledSetting("TRUE"),
     "[SETTINGS]\nEnabled=TRUE\nPedScaleMale=0.8\n" + kOtherScales,
     {}},
    {"EnabledEmptyFilled",
     "[SETTINGS]\nEnabled=\nPedScaleMale=0.8\n" + kOtherScales,
     companion::enabledSetting("true"),
     "[SETTINGS]\nEnabled=true\nPedScaleMale=0.8\n" + kOtherScales,
     {}},

    // Least change: a scale that makes the file fall back gets the value the plug-in uses now.
    {"UnreadableOtherScaleRepaired",
     "[SETTINGS]\nPedScaleMale=0.8\nPedScaleFemale=1e39 ; "
     "huge\nPedScaleAnimals=1.5\nPlayerScale=1\n",
     kMale06,
     "[SETTINGS]\nPedScaleMale=0.6\nPedScaleFemale=0.5 ; "
     "huge\nPedScaleAnimals=1.5\nPlayerScale=1\n",
     {"Set PedScaleFemale=0.5 in place of \"1e39 ; huge\", the value the plug-in used: a scale it "
      "cannot read makes it ignore the whole file, the new value too."}},
    {"EnabledFalseApplyingNowSaid",
     "[SETTINGS]\nEnabled=false\nPedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\n",
     kMale06,
     "[SETTINGS]\nEnabled=false\nPedScaleMale=0.6\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\n"
     "PlayerScale=1\n",
     {kAddedPlayer,
      "Enabled is \"false\": now that the file is read, the plug-in follows it and is off; with "
      "the fallback set it was on."}},
};

// Holds no state: it exists so that both tests below take the same rows, and a row added to the
// table is checked for its bytes and for what the plug-in reads.
class SettingsWriter : public ::testing::TestWithParam<WriteCase> {};

TEST_P(SettingsWriter, WritesExactlyTheseBytes) {
    // The edit works on bytes in memory: the old content goes in, and the new content comes back
    // with the list of repairs. No file is needed for this test.
    const companion::Edit edit = companion::set(GetParam().before, GetParam().setting);
    // Comparing two std::string objects covers their full length, so what follows a NUL counts
    // too. In NulEndsTheValue a writer that dropped "junk" after the NUL would fail here, which a
    // comparison of C strings would not notice.
    EXPECT_EQ(edit.bytes, GetParam().after);
    // ElementsAreArray checks the number and the order of the sentences as well as their words, so
    // an extra repair fails the row just as a missing one does.
    EXPECT_THAT(edit.repairs, ElementsAreArray(GetParam().repairs));
}

// What the writer promises is what the plug-in itself reads from the file it wrote.
TEST_P(SettingsWriter, PluginReadsTheValueSet) {
    // Must stay in scope until readSettings has run, since the file it reads is the one written
    // into this folder.
    test_support::TempFolder folder;
    // The edit is made afresh rather than taken from the test above: GoogleTest builds a new
    // fixture object for each test, and each can be run alone.
    folder.write(test_support::kIniName,
                 companion::set(GetParam().before, GetParam().setting).bytes);
    // Going through the plug-in's reader also shows up a scale left unreadable. If
    // UnreadableOtherScaleRepaired kept PedScaleFemale=1e39, the whole file would be ignored and
    // PedScaleMale would come back as the fallback 0.5, not the 0.6 that was set.
    const Settings read = readSettings(kSettingsPath);
    const companion::Setting& setting = GetParam().setting;
    // Enabled is no scale and has no row to find in the loop below, so it is checked here and the
    // test ends.
    if (setting.isEnabled()) {
        // Compares on or off, not spelling, by putting the text that was set through the plug-in's
        // own isEnabledText. For "false" this also proves that the file was not ignored, because
        // the fallback set has Enabled=TRUE.
        EXPECT_EQ(read.enabled, isEnabledText(setting.enabledText.c_str()));
        return;
    }
    // Looks up the struct field that belongs to the key that was set and compares that one only.
    // The other scales in the file are covered by the byte comparison in the test above.
    for (const ScaleKey& scale : kScaleKeys) {
        // The string_view makes this a comparison of characters, not of pointers. Case counts
        // here, which is fine even for KeySpellingKept: the file there says "pedscalemale", but
        // the setting carries the key as "PedScaleMale".
        if (std::string_view(scale.key) == setting.key) {
            // The bit patterns must match, so no rounding on the way through text is let pass:
            // 0.6f has to come back as 0x3F19999A. A comparison with a tolerance would accept a
            // neighbouring float, and == would take -0 for 0. The row with 1e-40 checks the same
            // for a subnormal value.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read.*scale.field),
                      std::bit_cast<std::uint32_t>(setting.scale))
                << test_support::describe(read);
        }
    }
}

// Runs each row through both tests of the suite. The last argument makes the test name from the
// row, so that a failure names the case instead of its index.
INSTANTIATE_TEST_SUITE_P(Files, SettingsWriter, ::testing::ValuesIn(kWriteCases),
                         test_support::CaseName{});

// Keys set together are set before anything is repaired: a key given is never "repaired" to its
// fallback first, and a key given twice takes the last value.
TEST(SettingsWriterSeveralKeys, RepairOnlyWhatIsNotGiven) {
    // PlayerScale is given twice, first as 2 and then as 3, and the file holds only PedScaleMale.
    // That leaves two keys to add because they were given, and one, PedScaleAnimals, to add as a
    // repair.
    const companion::Edit edit = companion::set("[SETTINGS]\nPedScaleMale=0.8\n",
                                                {companion::scaleSetting("PlayerScale", 2.0f),
                                                 companion::scaleSetting("PedScaleFemale", 0.3f),
                                                 companion::scaleSetting("PlayerScale", 3.0f)});
    // The order of the lines shows the order of the work. PlayerScale comes first, where it was
    // first given but with its last value, 3; PedScaleFemale follows, and the repair comes last.
    // PedScaleMale=0.8 was readable and not given, so it stays as it is.
    EXPECT_EQ(
        edit.bytes,
        "[SETTINGS]\nPedScaleMale=0.8\nPlayerScale=3\nPedScaleFemale=0.3\nPedScaleAnimals=0.5\n");
    // Had the repairs run before the settings, PedScaleFemale=0.5 and PlayerScale=1 would have
    // been added and reported here too, only to be overwritten at once.
    EXPECT_THAT(edit.repairs, ElementsAreArray({kAddedAnimals}));
}

// Each row fills just one of refusal and written and leaves the other empty. An empty refusal is
// what tells the test to expect a setting, so a refused case must always give its sentence.
struct ParseCase {
    const char* name;
    // The argument as typed, with key, equals sign and value in one text. Blanks around the key
    // and the value belong to the case: " PedScaleFemale = 0.25 " is taken as 0.25.
    const char* assignment;
    std::string refusal;  // empty when the setting is taken
    // This can differ from what was typed: a scale is put in its shortest form, so "1.000" becomes
    // "1", while the text for Enabled keeps its case.
    std::string written;  // the text written, when taken
};

// The same hook as for WriteCase, overloaded for this row type.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// Shared by the rows for a value that is too large and one that is empty, the two that would make
// the plug-in drop the whole file. "0,8" and "0.8x" still read as a number, 0 and 0.8, so their
// sentences say that instead. Like the sentences above, it must be defined before the table that
// copies it.
const std::string kFallbackClause =
    "this alone makes the plug-in use the fallback set (Enabled=TRUE, PedScaleMale=0.5, "
    "PedScaleFemale=0.5, PedScaleAnimals=0.5, PlayerScale=1), whatever Enabled says.";

const ParseCase kParseCases[] = {
    {"Scale", "PedScaleMale=0.8", "", "0.8"},
    {"ScaleShortestText", "PlayerScale=1.000", "", "1"},
    {"KeyCaseIgnored", "pedscaleanimals=2", "", "2"},
    {"BlanksAroundIgnored", " PedScaleFemale = 0.25 ", "", "0.25"},
    {"Zero", "PedScaleMale=0", "", "0"},
    {"Negative", "PedScaleMale=-1.5", "", "-1.5"},
    {"Subnormal", "PedScaleMale=1e-40", "", "1e-40"},
    {"EnabledTrue", "Enabled=TRUE", "", "TRUE"},
    {"EnabledLowerFalse", "enabled=false", "", "false"},
    {"EnabledUpperFalse", "Enabled=FALSE", "", "FALSE"},
    {"DecimalComma", "PedScaleMale=0,8",
     "PedScaleMale is \"0,8\": the decimal comma ends the number, so it reads as 0. Use a "
     "period, as in 0.8.",
     ""},
    {"TextAfterNumber", "PedScaleMale=0.8x",
     "PedScaleMale is \"0.8x\": the text after the number is ignored, so it reads as 0.8.", ""},
    {"TooLarge", "PedScaleMale=1e39",
     "PedScaleMale is \"1e39\", which is too large for a 32-bit float: " + kFallbackClause, ""},
    {"Empty", "PedScaleMale=", "PedScaleMale is empty: " + kFallbackClause, ""},
    {"NotFinite", "PlayerScale=inf", "PlayerScale is inf, which is not a finite number.", ""},
    {"EnabledYes", "Enabled=yes",
     "Enabled cannot be \"yes\": the plug-in is on only when Enabled is exactly TRUE or true, and "
     "any other text switches it off. Write TRUE, true, FALSE or false.",
     ""},
    {"EnabledMixedCase", "Enabled=True",
     "Enabled cannot be \"True\": the plug-in is on only when Enabled is exactly TRUE or true, "
     "and any other text switches it off. Write TRUE, true, FALSE or false.",
     ""},
    {"UnknownKey", "PedScale=1",
     "There is no key \"PedScale\" in the settings file: the keys are Enabled, PedScaleMale, "
     "PedScaleFemale, PedScaleAnimals and PlayerScale.",
     ""},
    {"NoEquals", "PedScaleMale",
     "--set takes KEY=VALUE, such as PedScaleMale=0.8, and \"PedScaleMale\" has no '='.", ""},
};

// Gives the parse rows a suite of their own, apart from the writer's, since they have another row
// type and touch no file content.
class SettingParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingParse, TakesOnlyWhatThePluginReadsAsTyped) {
    // The result is a variant that holds either the setting or the sentence that says why it was
    // refused, so the checks below must first ask which of the two it is.
    const auto parsed = companion::parseSetting(GetParam().assignment);
    if (GetParam().refusal.empty()) {
        // ASSERT, not EXPECT: the test has to stop here on a refusal, as std::get for the setting
        // would then throw. The std::get in the message below is evaluated only when the check
        // fails, which is when the variant holds the sentence.
        ASSERT_TRUE(std::holds_alternative<companion::Setting>(parsed))
            << std::get<std::string>(parsed);
        // Checks the text the setting would be written as. For "PedScaleMale=1e-40" that is
        // "1e-40" again, so the subnormal value was neither rounded to 0 nor spelled out in full.
        EXPECT_EQ(std::get<companion::Setting>(parsed).text(), GetParam().written);
    } else {
        // Stops the test if a setting came back where a refusal was expected, before the next line
        // asks for a sentence the variant does not hold.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        // The sentence is compared in full, so a change to its wording, even to a value named in
        // kFallbackClause, has to be made in the table as well.
        EXPECT_EQ(std::get<std::string>(parsed), GetParam().refusal);
    }
}

// The rows run under the prefix Assignments, each named from its own row as in the writer's suite,
// so names have to be unique only within this table.
INSTANTIATE_TEST_SUITE_P(Assignments, SettingParse, ::testing::ValuesIn(kParseCases),
                         test_support::CaseName{});

}  // namespace
