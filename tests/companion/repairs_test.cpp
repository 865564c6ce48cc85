// The repairs of what the player meant: each row of the table as a file before, the repairs
// found, the exact bytes after, and what the plug-in's own reading (the stand-in lookup and the
// conversion, through readSettings) makes of them; in UTF-8, UTF-8 with a byte-order mark,
// UTF-16 LE, with LF and with CRLF line ends.
#include "companion/settings/repairs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "companion/settings/settings_file.h"
#include "companion/words/messages.h"
#include "platform/profile/profile_syntax.h"
#include "settings.h"
#include "tests/support/case_name.h"
#include "tests/support/immutable_folder.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::string_literals;

// ---- The file's encodings ----

enum class Form { Utf8Lf, Utf8CrLf, Utf8Mark, Utf16Lf, Utf16CrLf };
// Each row of the table runs once per entry, so a form added here needs a case in both nameOf and
// inForm.
constexpr Form kForms[] = {Form::Utf8Lf, Form::Utf8CrLf, Form::Utf8Mark, Form::Utf16Lf,
                           Form::Utf16CrLf};

// These words become part of test names, where GoogleTest takes only letters, digits and
// underscores. With no default case, a compiler can warn when an enumerator is left out.
const char* nameOf(Form form) {
    switch (form) {
        case Form::Utf8Lf:
            return "Utf8Lf";
        case Form::Utf8CrLf:
            return "Utf8CrLf";
        case Form::Utf8Mark:
            return "Utf8Mark";
        case Form::Utf16Lf:
            return "Utf16Lf";
        case Form::Utf16CrLf:
            return "Utf16CrLf";
    }
    // Reached only by a value that is no enumerator; it gives every path a return.
    return "";
}

// UTF-8 text as UTF-16 LE with its byte-order mark, as Notepad saves "Unicode".
std::string utf16(const std::string& utf8) {
    // The byte-order mark in little-endian order, low byte first like each unit appended after it.
    std::string out = "\xFF\xFE";
    // Takes one 16-bit unit. A larger value would lose its upper bits here, which is why
    // characters from U+10000 up are split in two before they get here.
    auto unit = [&](unsigned u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    // The step is in the body, because a character takes one to four bytes. The input must be
    // whole, valid UTF-8, since nothing here checks the bytes that follow a lead byte.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone tells the length: below 0x80 it is the character itself, then come
        // the leads of two, three and four bytes.
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. The left curly quote is E2 80 9C: E2 gives 2, the next byte makes that 0x80, the
        // last makes it 0x201C, and it is written as 1C 20.
        unsigned c = length == 1 ? b : b & (0x7F >> length);
        // A char may be negative and is widened with its sign; masking with 0x3F drops those extra
        // bits along with the marker of the continuation byte.
        for (int k = 1; k < length; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
        i += length;
        // A surrogate pair, high half first. U+1F600, for example, leaves 0xF600 after the
        // subtraction, which gives D83D and then DE00.
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// Meant for text with bare LF: an existing CRLF would come out as CR CR LF. The s suffix gives
// both branches of the conditional the same type, std::string.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? "\r\n"s : std::string(1, c);
    return out;
}

// Used both for the marked form and inside the one row that brings its own mark, which the test
// recognises by this prefix.
const std::string kMark = "\xEF\xBB\xBF";

// The input and the expected result of a row both pass through here, so the table needs each text
// only once, as UTF-8 with LF.
std::string inForm(const std::string& text, Form form) {
    switch (form) {
        case Form::Utf8Lf:
            return text;
        case Form::Utf8CrLf:
            return withCrLf(text);
        case Form::Utf8Mark:
            return kMark + text;
        case Form::Utf16Lf:
            return utf16(text);
        case Form::Utf16CrLf:
            // Line ends are changed first. withCrLf works on single bytes, and in UTF-16 it would
            // insert a lone CR byte and shift all units after it by one.
            return utf16(withCrLf(text));
    }
    return text;
}

// ---- The plug-in's reading ----

// What the plug-in reads from these bytes: its own readSettings, over the stand-in lookup.
Settings pluginReads(const std::string& bytes) {
    // The folder has to stay alive until the reading is done. Its path is not handed to
    // readSettings, which gets only the constant kSettingsPath.
    test_support::TempFolder folder;
    folder.write("Dwindler.ini", bytes);
    return readSettings(kSettingsPath);
}

// The scales are compared by their bits, so a value that is merely close fails, and 0 and -0
// differ. A field added to Settings has to be added here as well, or a difference in it goes
// unseen.
bool same(const Settings& a, const Settings& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return a.enabled == b.enabled && bits(a.pedScaleMale) == bits(b.pedScaleMale) &&
           bits(a.pedScaleFemale) == bits(b.pedScaleFemale) &&
           bits(a.pedScaleAnimals) == bits(b.pedScaleAnimals) &&
           bits(a.playerScale) == bits(b.playerScale);
}

// For failure messages only. std::to_string gives six decimals, so two scales that differ in their
// last bits look the same here although same() tells them apart.
std::string shown(const Settings& s) {
    return std::string(s.enabled ? "on" : "off") + " " + std::to_string(s.pedScaleMale) + " " +
           std::to_string(s.pedScaleFemale) + " " + std::to_string(s.pedScaleAnimals) + " " +
           std::to_string(s.playerScale);
}

// ---- The table ----

struct Found {
    // The parts of a companion::Repair that the tables state; the test copies each repair into
    // this form to compare it.
    std::string code;
    std::size_t line;
    // True for a repair that is made without asking. False for one that changes nothing until the
    // player picks an option.
    bool certain;
    // The line as this repair meets it, after earlier repairs of the same line. PedScaleMales=0,9
    // is renamed first, so the comma's repair starts from PedScaleMale=0,9. Empty when a line is
    // added.
    std::string before;
    // The result of the first option. Empty means the line goes or, for an uncertain repair, that
    // it is left out. It equals before where the first option keeps the line, as with a key given
    // twice with different values.
    std::string after;
    // Compares all members, which lets EXPECT_EQ compare whole vectors of repairs, order included.
    bool operator==(const Found&) const = default;
};

// Gives a failed comparison in readable form, with "certain" or "choice" for the flag.
void PrintTo(const Found& f, std::ostream* out) {
    *out << f.code << " line " << f.line << (f.certain ? " certain " : " choice ") << '"'
         << f.before << "\" -> \"" << f.after << '"';
}

struct RepairCase {
    // Becomes the first half of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string before;  // UTF-8 with LF line ends
    // In the order the repairs are found, because choices refer to them by position.
    std::vector<Found> found;
    // Pairs of repair and option, both counted from 0: {0, 1} takes the second option of the first
    // repair. An uncertain repair that is not listed here leaves its line as it was.
    std::vector<companion::RepairChoice> choices;
    std::string after;
    Settings reads;  // what the plug-in reads from `after`
};

const std::string kHeader = "[SETTINGS]\n";
const std::string kRest = "PedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale=1\n";
// Its last line, PlayerScale=1 with the line end, is 14 characters, the number one row takes off
// the end. It must stay below kRest, since strings in one file are built in the order they are
// defined.
const std::string kAll = "PedScaleMale=0.8\n" + kRest;

// The defaults repeat the values in kRest, so a row that keeps kRest states only the switch and
// the men's size. The two have to change together.
constexpr Settings reads(bool enabled, float male, float female = 0.7f, float animals = 1.5f,
                         float player = 1.0f) {
    return Settings{enabled, male, female, animals, player};
}

// The rows rest on how the plug-in converts a size: it takes the number at the start and ignores
// what follows, so 0,7 reads as 0 and 80% as 80. A size with no number at all, such as "big", puts
// kFallbackSettings in force for the whole file. That is where the offered values come from: the
// first option for PedScaleMale=big is 0.5, the size then in use, and the second is 1.0. A missing
// size is filled in from the same values.
const RepairCase kCases[] = {
    {"DecimalComma",
     kHeader + "PedScaleMale=0,7\n" + kRest,
     {{"fix-decimal-comma", 2, true, "PedScaleMale=0,7", "PedScaleMale=0.7"}},
     {},
     kHeader + "PedScaleMale=0.7\n" + kRest,
     reads(true, 0.7f)},
    {"DecimalCommaTwoDigits",
     kHeader + kAll.substr(0, kAll.size() - 14) + "PlayerScale = 1,25 \n",
     {{"fix-decimal-comma", 5, true, "PlayerScale = 1,25 ", "PlayerScale = 1.25 "}},
     {},
     kHeader + kAll.substr(0, kAll.size() - 14) + "PlayerScale = 1.25 \n",
     reads(true, 0.8f, 0.7f, 1.5f, 1.25f)},
    {"DecimalCommaBeforeComment",
     kHeader + "PedScaleMale=0,8 ; men\n" + kRest,
     {{"fix-decimal-comma", 2, true, "PedScaleMale=0,8 ; men", "PedScaleMale=0.8 ; men"}},
     {},
     kHeader + "PedScaleMale=0.8 ; men\n" + kRest,
     reads(true, 0.8f)},
    {"FullWidthDigits",
     kHeader + "PedScaleMale=\uFF10.\uFF18\n" + kRest,
     {{"fix-foreign-characters", 2, true, "PedScaleMale=\uFF10.\uFF18", "PedScaleMale=0.8"}},
     {},
     kHeader + "PedScaleMale=0.8\n" + kRest,
     reads(true, 0.8f)},
    {"FullWidthStop",
     kHeader + "PedScaleMale=0\u30028\n" + kRest,
     {{"fix-foreign-characters", 2, true, "PedScaleMale=0\u30028", "PedScaleMale=0.8"}},
     {},
     kHeader + "PedScaleMale=0.8\n" + kRest,
     reads(true, 0.8f)},
    // A Japanese keyboard's wide space, and the minus sign a word processor makes of a hyphen.
    {"IdeographicSpace",
     kHeader + "PedScaleMale=\u30000.8\n" + kRest,
     {{"fix-foreign-characters", 2, true, "PedScaleMale=\u30000.8", "PedScaleMale= 0.8"}},
     {},
     kHeader + "PedScaleMale= 0.8\n" + kRest,
     reads(true, 0.8f)},
    {"MinusSign",
     kHeader + "PedScaleMale=\u22120.8\n" + kRest,
     {{"fix-foreign-characters", 2, true, "PedScaleMale=\u22120.8", "PedScaleMale=-0.8"}},
     {},
     kHeader + "PedScaleMale=-0.8\n" + kRest,
     reads(true, -0.8f)},
    {"CurlyQuotes",
     kHeader + "PedScaleMale=\u201C0.8\u201D\n" + kRest,
     {{"fix-foreign-characters", 2, true, "PedScaleMale=\u201C0.8\u201D", "PedScaleMale=0.8"}},
     {},
     kHeader + "PedScaleMale=0.8\n" + kRest,
     reads(true, 0.8f)},
    {"EnabledComment",
     kHeader + "Enabled=TRUE ; on\n" + kAll,
     {{"fix-enabled-comment", 2, true, "Enabled=TRUE ; on", "; on\nEnabled=TRUE"}},
     {},
     kHeader + "; on\nEnabled=TRUE\n" + kAll,
     reads(true, 0.8f)},
    {"EnabledFalseComment",
     kHeader + "Enabled = false ;off for now\n" + kAll,
     {{"fix-enabled-comment", 2, true, "Enabled = false ;off for now",
       ";off for now\nEnabled = false"}},
     {},
     kHeader + ";off for now\nEnabled = false\n" + kAll,
     reads(false, 0.8f)},
    {"EnabledTrueCapitalised",
     kHeader + "Enabled=True\n" + kAll,
     {{"fix-enabled-spelling", 2, true, "Enabled=True", "Enabled=TRUE"}},
     {},
     kHeader + "Enabled=TRUE\n" + kAll,
     reads(true, 0.8f)},
    {"EnabledOne",
     kHeader + "Enabled=1\n" + kAll,
     {{"fix-enabled-spelling", 2, true, "Enabled=1", "Enabled=TRUE"}},
     {},
     kHeader + "Enabled=TRUE\n" + kAll,
     reads(true, 0.8f)},
    {"EnabledYesAndComment",
     kHeader + "Enabled= yes ; on\n" + kAll,
     {{"fix-enabled-comment", 2, true, "Enabled= yes ; on", "; on\nEnabled= yes"},
      {"fix-enabled-spelling", 2, true, "Enabled= yes", "Enabled= TRUE"}},
     {},
     kHeader + "; on\nEnabled= TRUE\n" + kAll,
     reads(true, 0.8f)},
    {"EnabledOnQuoted",
     kHeader + "Enabled=\"on\"\n" + kAll,
     {{"fix-enabled-spelling", 2, true, "Enabled=\"on\"", "Enabled=TRUE"}},
     {},
     kHeader + "Enabled=TRUE\n" + kAll,
     reads(true, 0.8f)},
    {"EnabledOffStays",
     kHeader + "Enabled=0\n" + kAll,
     {},
     {},
     kHeader + "Enabled=0\n" + kAll,
     reads(false, 0.8f)},
    {"QuotedScaleWithComment",
     kHeader + "PedScaleMale=\"0.6\" ; men\n" + kRest,
     {{"fix-scale-comment", 2, true, "PedScaleMale=\"0.6\" ; men", "; men\nPedScaleMale=\"0.6\""}},
     {},
     kHeader + "; men\nPedScaleMale=\"0.6\"\n" + kRest,
     reads(true, 0.6f)},
    {"NearMissKey",
     kHeader + "PedScaleMales=0.8\n" + kRest,
     {{"fix-key-name", 2, true, "PedScaleMales=0.8", "PedScaleMale=0.8"}},
     {},
     kHeader + "PedScaleMale=0.8\n" + kRest,
     reads(true, 0.8f)},
    {"NearMissKeyWithSpace",
     kHeader + "PedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nplayer scale = 2\n",
     {{"fix-key-name", 5, true, "player scale = 2", "PlayerScale = 2"}},
     {},
     kHeader + "PedScaleMale=0.8\nPedScaleFemale=0.7\nPedScaleAnimals=1.5\nPlayerScale = 2\n",
     reads(true, 0.8f, 0.7f, 1.5f, 2.0f)},
    {"NearMissKeyAndComma",
     kHeader + "PedScaleMales=0,9\n" + kRest,
     {{"fix-key-name", 2, true, "PedScaleMales=0,9", "PedScaleMale=0,9"},
      {"fix-decimal-comma", 2, true, "PedScaleMale=0,9", "PedScaleMale=0.9"}},
     {},
     kHeader + "PedScaleMale=0.9\n" + kRest,
     reads(true, 0.9f)},
    {"NearMissKeyGivenAlreadyLeft",
     kHeader + kAll + "PedScaleMales=0.6\n",
     {{"fix-key-name", 6, false, "PedScaleMales=0.6", ""}},
     {},
     kHeader + kAll + "PedScaleMales=0.6\n",
     reads(true, 0.8f)},
    {"NearMissKeyGivenAlreadyTaken",
     kHeader + kAll + "PedScaleMales=0.6\n",
     {{"fix-key-name", 6, false, "PedScaleMales=0.6", ""}},
     {{0, 1}},
     kHeader + kRest + "PedScaleMale=0.6\n",
     reads(true, 0.6f)},
    // Misspelt twice: the first is renamed; taking the second's value instead removes the first.
    {"NearMissKeyTwiceTakenSecond",
     kHeader + "PedScaleMales=0.8\n" + kRest + "Pedscalemale s=0.6\n",
     {{"fix-key-name", 2, true, "PedScaleMales=0.8", "PedScaleMale=0.8"},
      {"fix-key-name", 6, false, "Pedscalemale s=0.6", ""}},
     {{1, 1}},
     kHeader + kRest + "PedScaleMale=0.6\n",
     reads(true, 0.6f)},
    {"KeyTwiceSameValue",
     kHeader + kAll + "PedScaleMale = 0.80\n",
     {{"fix-key-twice", 6, true, "PedScaleMale = 0.80", ""}},
     {},
     kHeader + kAll,
     reads(true, 0.8f)},
    {"KeyTwiceLeft",
     kHeader + kAll + "PedScaleMale=0.9\n",
     {{"fix-key-twice", 2, false, "PedScaleMale=0.8", "PedScaleMale=0.8"}},
     {},
     kHeader + kAll + "PedScaleMale=0.9\n",
     reads(true, 0.8f)},
    {"KeyTwiceSecondKept",
     kHeader + kAll + "PedScaleMale=0.9\n",
     {{"fix-key-twice", 2, false, "PedScaleMale=0.8", "PedScaleMale=0.8"}},
     {{0, 1}},
     kHeader + "PedScaleMale=0.9\n" + kRest,
     reads(true, 0.9f)},
    {"PercentAsAFraction",
     kHeader + "PedScaleMale=80%\n" + kRest,
     {{"fix-percent", 2, false, "PedScaleMale=80%", "PedScaleMale=0.8"}},
     {{0, 0}},
     kHeader + "PedScaleMale=0.8\n" + kRest,
     reads(true, 0.8f)},
    {"PercentAsWritten",
     kHeader + "PedScaleMale=80 %\n" + kRest,
     {{"fix-percent", 2, false, "PedScaleMale=80 %", "PedScaleMale=0.8"}},
     {{0, 1}},
     kHeader + "PedScaleMale=80\n" + kRest,
     reads(true, 80.0f)},
    {"PercentLeft",
     kHeader + "PedScaleMale=80%\n" + kRest,
     {{"fix-percent", 2, false, "PedScaleMale=80%", "PedScaleMale=0.8"}},
     {},
     kHeader + "PedScaleMale=80%\n" + kRest,
     reads(true, 80.0f)},
    {"WordForASizeInUse",
     kHeader + "PedScaleMale=big\n" + kRest,
     {{"fix-unreadable-scale", 2, false, "PedScaleMale=big", "PedScaleMale=0.5"}},
     {{0, 0}},
     kHeader + "PedScaleMale=0.5\n" + kRest,
     reads(true, 0.5f)},
    {"WordForASizeNormal",
     kHeader + "PedScaleMale=big ; men\n" + kRest,
     {{"fix-unreadable-scale", 2, false, "PedScaleMale=big ; men", "PedScaleMale=0.5 ; men"}},
     {{0, 1}},
     kHeader + "PedScaleMale=1.0 ; men\n" + kRest,
     reads(true, 1.0f)},
    {"EmptySizeLeft",
     kHeader + "PedScaleMale=\n" + kRest,
     {{"fix-unreadable-scale", 2, false, "PedScaleMale=", "PedScaleMale=0.5"}},
     {},
     kHeader + "PedScaleMale=\n" + kRest,
     kFallbackSettings},
    {"MissingFemale",
     kHeader + "PedScaleMale=0.8\nPedScaleAnimals=1.5\nPlayerScale=1\n; end\n",
     {{"fix-missing-scale", 5, true, "", "PedScaleFemale=0.5"}},
     {},
     kHeader + "PedScaleMale=0.8\nPedScaleAnimals=1.5\nPlayerScale=1\nPedScaleFemale=0.5\n; end\n",
     reads(true, 0.8f, 0.5f, 1.5f, 1.0f)},
    {"MissingAtTheEndWithoutLineEnd",
     kHeader + "PedScaleMale=0.8\nPedScaleAnimals=1.5\nPlayerScale=1",
     {{"fix-missing-scale", 5, true, "", "PedScaleFemale=0.5"}},
     {},
     kHeader + "PedScaleMale=0.8\nPedScaleAnimals=1.5\nPlayerScale=1\nPedScaleFemale=0.5",
     reads(true, 0.8f, 0.5f, 1.5f, 1.0f)},
    {"SectionNearMiss",
     "[SETTING]\n" + kAll,
     {{"fix-section-name", 1, true, "[SETTING]", "[SETTINGS]"}},
     {},
     kHeader + kAll,
     reads(true, 0.8f)},
    {"SectionMisspelt",
     "; sizes\n[Setings] ; mine\n" + kAll,
     {{"fix-section-name", 2, true, "[Setings] ; mine", "[SETTINGS] ; mine"}},
     {},
     "; sizes\n[SETTINGS] ; mine\n" + kAll,
     reads(true, 0.8f)},
    // Another program's section before it is no near miss: it stays, and only ours is renamed.
    {"SectionMisspeltAfterAnother",
     "[Display]\nWidth=1920\n[Setings]\n" + kAll,
     {{"fix-section-name", 3, true, "[Setings]", "[SETTINGS]"}},
     {},
     "[Display]\nWidth=1920\n[SETTINGS]\n" + kAll,
     reads(true, 0.8f)},
    {"SectionFullWidthBrackets",
     "\uFF3BSETTINGS\uFF3D\n" + kAll,
     {{"fix-section-name", 1, true, "\uFF3BSETTINGS\uFF3D", "[SETTINGS]"}},
     {},
     kHeader + kAll,
     reads(true, 0.8f)},
    {"SectionMissing",
     "; my sizes\n" + kAll,
     {{"fix-section-missing", 2, true, "", "[SETTINGS]"}},
     {},
     "; my sizes\n" + kHeader + kAll,
     reads(true, 0.8f)},
    {"SectionTrimmedReadsAsWritten",
     "[Settings ]\n" + kAll,
     {},
     {},
     "[Settings ]\n" + kAll,
     reads(true, 0.8f)},
    {"ByteOrderMarkBeforeHeader",
     kMark + kHeader + kAll,
     {{"fix-byte-order-mark", 1, true, kMark + "[SETTINGS]", "[SETTINGS]"}},
     {},
     kHeader + kAll,
     reads(true, 0.8f)},
    {"TheIssuesMistakes",
     kHeader + "Enabled=TRUE ; on\nPedScaleMale=0,7\nPedScaleAnimals=1000\nPlayerScale=big\n",
     {{"fix-enabled-comment", 2, true, "Enabled=TRUE ; on", "; on\nEnabled=TRUE"},
      {"fix-decimal-comma", 3, true, "PedScaleMale=0,7", "PedScaleMale=0.7"},
      {"fix-unreadable-scale", 5, false, "PlayerScale=big", "PlayerScale=1.0"},
      {"fix-missing-scale", 6, true, "", "PedScaleFemale=0.5"}},
     {},
     kHeader + "; on\nEnabled=TRUE\nPedScaleMale=0.7\nPedScaleAnimals=1000\nPlayerScale=big\n"
               "PedScaleFemale=0.5\n",
     kFallbackSettings},
    {"TheIssuesMistakesAndTheChoice",
     kHeader + "Enabled=TRUE ; on\nPedScaleMale=0,7\nPedScaleAnimals=1000\nPlayerScale=big\n",
     {{"fix-enabled-comment", 2, true, "Enabled=TRUE ; on", "; on\nEnabled=TRUE"},
      {"fix-decimal-comma", 3, true, "PedScaleMale=0,7", "PedScaleMale=0.7"},
      {"fix-unreadable-scale", 5, false, "PlayerScale=big", "PlayerScale=1.0"},
      {"fix-missing-scale", 6, true, "", "PedScaleFemale=0.5"}},
     {{2, 0}},
     kHeader + "; on\nEnabled=TRUE\nPedScaleMale=0.7\nPedScaleAnimals=1000\nPlayerScale=1.0\n"
               "PedScaleFemale=0.5\n",
     reads(true, 0.7f, 0.5f, 1000.0f, 1.0f)},
    {"EverythingAtOnce",
     "[Setting]\nenabled=yes ; on\nPedScaleMales=\uFF10\uFF0E\uFF19\nPedScaleAnimals=1,5\n"
     "PedScaleAnimals=1.5\n",
     {{"fix-section-name", 1, true, "[Setting]", "[SETTINGS]"},
      {"fix-enabled-comment", 2, true, "enabled=yes ; on", "; on\nenabled=yes"},
      {"fix-enabled-spelling", 2, true, "enabled=yes", "enabled=TRUE"},
      {"fix-key-name", 3, true, "PedScaleMales=\uFF10\uFF0E\uFF19",
       "PedScaleMale=\uFF10\uFF0E\uFF19"},
      {"fix-foreign-characters", 3, true, "PedScaleMale=\uFF10\uFF0E\uFF19", "PedScaleMale=0.9"},
      {"fix-decimal-comma", 4, true, "PedScaleAnimals=1,5", "PedScaleAnimals=1.5"},
      {"fix-key-twice", 5, true, "PedScaleAnimals=1.5", ""},
      {"fix-missing-scale", 6, true, "", "PedScaleFemale=0.5"},
      {"fix-missing-scale", 7, true, "", "PlayerScale=1.0"}},
     {},
     "[SETTINGS]\n; on\nenabled=TRUE\nPedScaleMale=0.9\nPedScaleAnimals=1.5\n"
     "PedScaleFemale=0.5\nPlayerScale=1.0\n",
     reads(true, 0.9f, 0.5f, 1.5f, 1.0f)},
    // A repair the plug-in's lookup would read otherwise is not offered: quotes around a value
    // longer than the lookup's buffer stay, so the comma after 1100 blanks is never read.
    {"NotOfferedWhenTheLookupReadsItOtherwise",
     kHeader + "PedScaleMale=\"" + std::string(1100, ' ') + "0,7\"\n" + kRest,
     {},
     {},
     kHeader + "PedScaleMale=\"" + std::string(1100, ' ') + "0,7\"\n" + kRest,
     kFallbackSettings},
    // Only a decimal number has a decimal comma.
    {"HexadecimalWithACommaStays",
     kHeader + "PedScaleMale=0x1,5\n" + kRest,
     {},
     {},
     kHeader + "PedScaleMale=0x1,5\n" + kRest,
     reads(true, 1.0f)},
    {"ReadsAsWritten",
     kHeader + "Enabled=true\nPedScaleMale = 0.8 ; men\nPedScaleFemale='.7'\n" + kRest.substr(19),
     {},
     {},
     kHeader + "Enabled=true\nPedScaleMale = 0.8 ; men\nPedScaleFemale='.7'\n" + kRest.substr(19),
     reads(true, 0.8f)},
};

// A row in one of the file's forms: the mark, in a UTF-8 file, hides a header on the first line,
// and is itself repaired then.
struct FormCase {
    // A copy, so each parameter owns its strings and does not depend on the table.
    RepairCase row;
    Form form;
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.row.name << ' ' << nameOf(c.form); }

// Rows times forms: one more row in the table means five more tests.
std::vector<FormCase> everyForm() {
    std::vector<FormCase> out;
    for (const RepairCase& row : kCases) {
        for (Form form : kForms) out.push_back({row, form});
    }
    return out;
}

// Gives names such as DecimalComma_Utf16Lf. GoogleTest needs them unique, and the form at the end
// is what keeps the five runs of a row apart.
std::string formCaseName(const ::testing::TestParamInfo<FormCase>& info) {
    return std::string(info.param.row.name) + "_" + nameOf(info.param.form);
}

class RepairTable : public ::testing::TestWithParam<FormCase> {};

// The row is turned into the form's bytes and the expectations are adjusted for a byte-order mark.
// Then the list of repairs is compared, the repairs are applied, and the plug-in's own reading of
// the result is checked.
TEST_P(RepairTable, GivesExactlyTheRepairedBytesThatThePluginReadsAsMeant) {
    const RepairCase& row = GetParam().row;
    const Form form = GetParam().form;
    const std::string before = inForm(row.before, form);
    // Copies, as are after and choices below, because the marked form may need one repair more
    // than the row lists.
    std::vector<Found> wanted = row.found;
    std::string after = inForm(row.after, form);
    std::vector<companion::RepairChoice> choices = row.choices;
    const bool alreadyMarked = row.before.starts_with(kMark);
    // In the other three forms such a file would begin with two marks: inForm puts one before the
    // row's own, and the UTF-16 conversion turns the row's mark into a second U+FEFF.
    if (alreadyMarked && form != Form::Utf8Lf && form != Form::Utf8CrLf) {
        GTEST_SKIP() << "the row has its mark already";
    }
    if (form == Form::Utf8Mark &&
        profile::utf8MarkHidesSection(kMark + row.after, kSettingsSection)) {
        // The mark would hide the header of the repaired file: it is one repair more, first.
        const std::string first = row.before.substr(0, row.before.find('\n'));
        // The line after this repair is still the player's, misspelling included, because the
        // row's own repairs come later in the list.
        wanted.insert(wanted.begin(), Found{"fix-byte-order-mark", 1, true, kMark + first, first});
        // The new repair took position 0, so a choice of {0, 1} now has to say {1, 1}.
        for (companion::RepairChoice& choice : choices) ++choice.repair;
        // Replaces the marked text with the bare one; this form has LF line ends, so the row's
        // text needs no other change.
        after = row.after;
    }

    // Read from the mistaken file before anything is repaired. Finding and applying both take it,
    // and sizes that cannot be read or are missing get their offered values from it.
    const Settings inUse = pluginReads(before);
    std::vector<Found> found;
    for (const companion::Repair& repair : companion::findRepairs(before, inUse)) {
        found.push_back({repair.code, repair.line, repair.certain, repair.before, repair.after});
        // The code and the sentence's id travel separately in a repair; this keeps them pointing
        // at the same message.
        EXPECT_EQ(repair.code, companion::msg::kCodes[repair.id]);
        EXPECT_FALSE(repair.description.empty());
        // An assertion that ends the test, because front() of an empty list in the next line is
        // undefined.
        ASSERT_FALSE(repair.options.empty());
        // The preview shown for a repair has to be what its first option does.
        EXPECT_EQ(repair.after, repair.options.front().after);
    }
    EXPECT_EQ(found, wanted);

    // It gets the original bytes and no list of repairs, so the positions in choices count only if
    // it finds the same repairs in the same order as findRepairs did.
    const std::string repaired = companion::applyRepairs(before, inUse, choices);
    EXPECT_EQ(repaired, after);
    // The bytes can match the table and still mean something else to the plug-in, so its own
    // reading has the last word.
    const Settings read = pluginReads(repaired);
    EXPECT_TRUE(same(read, row.reads)) << shown(read) << " instead of " << shown(row.reads);
}

// The rows are multiplied out by everyForm and not by a second parameter, which keeps row and form
// together in one name.
INSTANTIATE_TEST_SUITE_P(EveryRowInEveryForm, RepairTable, ::testing::ValuesIn(everyForm()),
                         formCaseName);

// A Notepad "Unicode" file cut short by a byte, which the lookup ignores: the repaired text goes
// before it, and the stray byte stays last.
TEST(Repairs, KeepAUtf16FilesOddLastByteLast) {
    // The single X makes the length odd, so it cannot be half of any unit the conversion wrote.
    const std::string before = utf16(kHeader + "PedScaleMale=0,8\n" + kRest) + "X";
    const Settings inUse = pluginReads(before);
    // Shows first that the plug-in reads this file at all despite the odd byte: 0,8 gives 0 and
    // the other sizes are as written. Otherwise the repaired bytes below would prove little.
    ASSERT_TRUE(same(inUse, reads(true, 0.0f)));
    const std::string repaired = companion::applyRepairs(before, inUse);
    // The X has to come after the last full unit. Any earlier place would shift the bytes behind
    // it and make them unreadable.
    EXPECT_EQ(repaired, utf16(kHeader + kAll) + "X");
    EXPECT_TRUE(same(pluginReads(repaired), reads(true, 0.8f)));
}

// The values the player meant: every certain repair made, each choice by its first option.
TEST(MeantSettings, AreWhatThePluginReadsOnceEveryRepairIsMadeTheFirstWay) {
    const std::string mistakes =
        kHeader + "Enabled=TRUE ; on\nPedScaleMale=0,7\nPedScaleAnimals=1000\nPlayerScale=big\n";
    const Settings inUse = pluginReads(mistakes);
    // PlayerScale=big cannot be read and PedScaleFemale is missing, so none of the file's sizes is
    // in force before the repair.
    ASSERT_TRUE(same(inUse, kFallbackSettings));
    const Settings meant = companion::meantSettings(mistakes, inUse);
    // 0.7 comes from the comma, 0.5 from the added line, 1000 is readable and stays, and 1.0 is
    // the first option for "big". The last one is the difference from applyRepairs without
    // choices, which leaves that line alone.
    EXPECT_TRUE(same(meant, reads(true, 0.7f, 0.5f, 1000.0f, 1.0f))) << shown(meant);
    EXPECT_FALSE(companion::meantIsInForce(mistakes, inUse));

    const std::string plain = kHeader + kAll;
    // With nothing to repair, what the player meant and what the plug-in reads are the same.
    EXPECT_TRUE(companion::meantIsInForce(plain, pluginReads(plain)));
    // The percent sign: meant 0.8, read as 80 now.
    const std::string percent = kHeader + "PedScaleMale=80%\n" + kRest;
    // A percent sign is a choice, so applying without one would leave 80 in force; the meant value
    // takes the first option, the fraction.
    EXPECT_TRUE(same(companion::meantSettings(percent, pluginReads(percent)), reads(true, 0.8f)));
    EXPECT_FALSE(companion::meantIsInForce(percent, pluginReads(percent)));
}

TEST(ApplyRepairs, RefusesAChoiceThatIsNoChoice) {
    // kRest loses its first line because the women's size is already given here. Given twice, it
    // would bring in another repair and change the positions tested below.
    const std::string file = kHeader + "PedScaleMale=0,7\nPedScaleFemale=80%\n" + kRest.substr(19);
    const Settings inUse = pluginReads(file);
    // Repair 0 is certain, and repair 1 has two options.
    EXPECT_THROW(companion::applyRepairs(file, inUse, {{0, 0}}), std::invalid_argument);
    // The options are numbered 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(companion::applyRepairs(file, inUse, {{1, 2}}), std::invalid_argument);
    // There are just two repairs, so position 2 is past the end of the list.
    EXPECT_THROW(companion::applyRepairs(file, inUse, {{2, 0}}), std::invalid_argument);
    // The highest valid pair, which shows that the limits tested above are not one too strict.
    EXPECT_NO_THROW(companion::applyRepairs(file, inUse, {{1, 1}}));
}

// A file that is not UTF-8 is ANSI, as Notepad saves it: a line no repair names keeps its bytes,
// and a repaired one keeps its other characters in code page 1252.
TEST(ApplyRepairs, KeepsAnAnsiFileAnsi) {
    // The literal is split after \xDF because a hex escape takes all hex digits that follow, and
    // the letter e is one. F6 followed by DF is no valid UTF-8, which is what makes the whole file
    // count as ANSI.
    const std::string file =
        "; Gr\xF6\xDF"
        "e\n" +
        kHeader + "Enabled=TRUE ; \xE9t\xE9\n" + kAll;
    // The first line needs no repair and comes back unchanged. The comment moves to its own line
    // with its two E9 bytes as they were, not turned into UTF-8.
    const std::string after =
        "; Gr\xF6\xDF"
        "e\n" +
        kHeader + "; \xE9t\xE9\nEnabled=TRUE\n" + kAll;
    EXPECT_EQ(companion::applyRepairs(file, pluginReads(file)), after);
}

// ---- The file's name and place ----

// The regular files below the folder, relative, with '/', in order.
std::vector<std::string> filesIn(const test_support::TempFolder& folder) {
    // Folders and FIFOs are left out. That is why two rows of the moves below expect an empty list
    // although something of the old name still stands there.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().lexically_relative(folder.path()).generic_string());
        }
    }
    // A directory is listed in no fixed order, so the result is sorted to compare equal; expected
    // lists must be sorted as well, with capitals before small letters.
    std::sort(files.begin(), files.end());
    return files;
}

struct PlaceCase {
    const char* name;
    std::vector<std::string> files;  // relative paths, with '/'
    // Empty or a single repair: when two misplaced files are there, only one can become
    // Dwindler.ini.
    std::vector<Found> found;
    std::vector<std::string> filesAfter;
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

// A file already in place stops any repair, so the player's settings are not overwritten by a
// stray copy. Otherwise Notepad's name in the game folder goes before the scripts folder, whose
// file then stays where it is. The repair shows paths with a backslash, while the lists of files
// use a slash.
const PlaceCase kPlaceCases[] = {
    {"NotepadsName",
     {"Dwindler.ini.txt"},
     {{"fix-file-name", 0, true, "Dwindler.ini.txt", "Dwindler.ini"}},
     {"Dwindler.ini"}},
    {"InScripts",
     {"scripts/Dwindler.ini"},
     {{"fix-file-place", 0, true, "scripts\\Dwindler.ini", "Dwindler.ini"}},
     {"Dwindler.ini"}},
    {"InPlugins",
     {"plugins/Dwindler.ini"},
     {{"fix-file-place", 0, true, "plugins\\Dwindler.ini", "Dwindler.ini"}},
     {"Dwindler.ini"}},
    {"AlreadyInPlace",
     {"Dwindler.ini", "Dwindler.ini.txt", "scripts/Dwindler.ini"},
     {},
     {"Dwindler.ini", "Dwindler.ini.txt", "scripts/Dwindler.ini"}},
    {"NotepadsNameBeforeScripts",
     {"Dwindler.ini.txt", "scripts/Dwindler.ini"},
     {{"fix-file-name", 0, true, "Dwindler.ini.txt", "Dwindler.ini"}},
     {"Dwindler.ini", "scripts/Dwindler.ini"}},
};

class FileRepairs : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(FileRepairs, PutTheFileWhereThePluginReadsIt) {
    const PlaceCase& row = GetParam();
    test_support::TempFolder folder;
    for (const std::string& file : row.files) {
        // For a file directly in the folder the parent is the folder itself, and then this does
        // nothing.
        std::filesystem::create_directories((folder.path() / file).parent_path());
        // Each file carries its own path in its comment, so the contents tell later which of
        // several files was moved.
        folder.write(file, "[SETTINGS]\nPedScaleMale=0.8 ; " + file + "\n");
    }
    const std::vector<companion::Repair> repairs = companion::findFileRepairs(folder.path());
    std::vector<Found> found;
    for (const companion::Repair& repair : repairs) {
        found.push_back({repair.code, repair.line, repair.certain, repair.before, repair.after});
    }
    EXPECT_EQ(found, row.found);
    // An empty answer means there is nothing to tell the player; it is also the answer when there
    // was nothing to move.
    EXPECT_EQ(companion::applyFileRepairs(folder.path(), repairs), "");
    EXPECT_EQ(filesIn(folder), row.filesAfter);
    // The moved file's bytes are the player's.
    if (!row.found.empty()) {
        // The repair gives the path with a backslash, but the comment in the file was written with
        // a slash, so it is turned back before comparing.
        std::string moved = row.found.front().before;
        std::replace(moved.begin(), moved.end(), '\\', '/');
        std::ifstream in(folder.path() / "Dwindler.ini", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes, "[SETTINGS]\nPedScaleMale=0.8 ; " + moved + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, FileRepairs, ::testing::ValuesIn(kPlaceCases),
                         test_support::CaseName());

// ---- Moving the file, when the disk changes between the look and the move ----

struct MoveCase {
    const char* name;
    const char* misplaced;  // the file found, relative, with '/'
    // What happens after the look; "" for the immutable folder: none.
    void (*meanwhile)(const test_support::TempFolder& folder);
    // "." stands for the game folder itself.
    const char* immutable;  // a folder made immutable before the move, or nullptr
    // Not used in the row whose locked folder is ".", because that sentence holds the temporary
    // folder's path; the test builds it instead.
    std::string said;
    std::vector<std::string> filesAfter;
    // When it is nullptr no contents are checked, and filesAfter alone says that there is no
    // Dwindler.ini.
    const char* settingsAfter;  // what Dwindler.ini holds: the moved bytes, or another's
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// The two texts differ, so the contents of Dwindler.ini show whether the move won or the other
// program's file was kept.
constexpr char kMoved[] = "[SETTINGS]\nPedScaleMale=0.8 ; the player's\n";
constexpr char kTheirs[] = "[SETTINGS]\nPedScaleMale=2 ; another program's\n";

// The rows pin down the order of a move: the new file is made first and the old one removed after
// it. So a refused removal leaves both files, and a game folder that refuses the new file leaves
// the old one untouched. The reasons after the colon are the system's error texts, so they hold
// for the platform these tests run on.
const MoveCase kMoveCases[] = {
    // Removed in Explorer while the window was open: the reason is the system's.
    {"RemovedMeanwhile",
     "Dwindler.ini.txt",
     [](const test_support::TempFolder& folder) { folder.remove("Dwindler.ini.txt"); },
     nullptr,
     "Could not remove Dwindler.ini.txt: No such file or directory.",
     {},
     nullptr},
    // Another program made Dwindler.ini meanwhile: theirs stays, and nothing is said.
    {"MadeInPlaceMeanwhile",
     "Dwindler.ini.txt",
     [](const test_support::TempFolder& folder) { folder.write("Dwindler.ini", kTheirs); },
     nullptr,
     "",
     {"Dwindler.ini", "Dwindler.ini.txt"},
     kTheirs},
    // Made a folder of the same name meanwhile: nothing moves, and the reason is the system's.
    {"ReplacedByAFolder",
     "Dwindler.ini.txt",
     [](const test_support::TempFolder& folder) {
         // The file has to go first, since a folder cannot be created under a name that a file
         // still has.
         folder.remove("Dwindler.ini.txt");
         std::filesystem::create_directory(folder.path() / "Dwindler.ini.txt");
     },
     nullptr,
     "Could not remove Dwindler.ini.txt: Is a directory.",
     {},
     nullptr},
    // A FIFO of the same name (made by a tool that streams its output there) is never read:
    // nothing moves, and the sentence says the file could not be read.
    {"ReplacedByAFifo",
     "Dwindler.ini.txt",
     [](const test_support::TempFolder& folder) {
         // mkfifo fails when the name exists, so the file is removed before it.
         folder.remove("Dwindler.ini.txt");
         // Opening a FIFO for reading waits for a writer, and here there is none: code that tried
         // to read it in the ordinary way would hang this test. A failure of this assertion leaves
         // only the lambda, not the test around it.
         ASSERT_EQ(::mkfifo((folder.path() / "Dwindler.ini.txt").c_str(), 0644), 0);
     },
     nullptr,
     "Could not remove Dwindler.ini.txt: Input/output error.",
     {},
     nullptr},
    // The game folder refuses the new file: nothing moves, and the sentence says where.
    {"GameFolderRefuses",
     "scripts/Dwindler.ini",
     [](const test_support::TempFolder&) {},
     ".",
     "",
     {"scripts/Dwindler.ini"},
     nullptr},
    // The old place refuses the removal: the file is in place, and the old copy said to stay.
    {"OldPlaceRefusesRemoval",
     "scripts/Dwindler.ini",
     [](const test_support::TempFolder&) {},
     "scripts",
     "Could not remove scripts\\Dwindler.ini: Operation not permitted.",
     {"Dwindler.ini", "scripts/Dwindler.ini"},
     kMoved},
};

class FileRepairsMeanwhile : public ::testing::TestWithParam<MoveCase> {};

TEST_P(FileRepairsMeanwhile, SayWhatStoppedThem) {
    const MoveCase& row = GetParam();
    test_support::TempFolder folder;
    std::filesystem::create_directories((folder.path() / row.misplaced).parent_path());
    folder.write(row.misplaced, kMoved);
    // The look comes before the change, so the list handed to applyFileRepairs below is out of
    // date in the rows where meanwhile alters the disk.
    const std::vector<companion::Repair> repairs = companion::findFileRepairs(folder.path());
    // Without exactly one repair there would be no move to disturb, and the later checks could
    // pass for the wrong reason.
    ASSERT_EQ(repairs.size(), 1u);
    row.meanwhile(folder);
    std::string said;
    {
        // The inner block limits how long the folder is locked: the object is gone before the
        // files are listed and before the temporary folder, declared earlier, is cleaned up. It
        // stays empty in rows that lock nothing.
        std::optional<test_support::ImmutableFolder> locked;
        if (row.immutable) {
            locked.emplace(folder.path() / row.immutable);
            // Not all file systems and accounts can set this flag. The row is skipped then, since
            // the move would simply succeed and the expected sentence would be wrong.
            if (!locked->made()) GTEST_SKIP() << "this file system cannot make a folder immutable";
        }
        // Runs while the lock still holds; said is declared outside the block so that the answer
        // outlives it.
        said = companion::applyFileRepairs(folder.path(), repairs);
    }
    // The protected folder's sentence names the folder, which differs from run to run.
    const std::string expected =
        row.immutable && std::string(row.immutable) == "."
            ? companion::writeProblem(companion::WriteFailure::FolderNotWritable,
                                      folder.path() / "Dwindler.ini", "")
            : row.said;
    EXPECT_EQ(said, expected);
    // Checked apart from the sentence, because an empty answer can also mean that nothing moved,
    // as when another program's file is in place.
    EXPECT_EQ(filesIn(folder), row.filesAfter);
    if (row.settingsAfter) {
        // Opened in binary mode, so the contents are compared byte for byte with no change of line
        // ends.
        std::ifstream in(folder.path() / "Dwindler.ini", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), row.settingsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, FileRepairsMeanwhile, ::testing::ValuesIn(kMoveCases),
                         test_support::CaseName());

}  // namespace
