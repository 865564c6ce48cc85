/*
 * Works out how to mend the text of a settings file and returns a plan of repairs with actions
 * that make the changes. Planner holds the lines twice: the plan's copy stays as the file has
 * them, while a working copy takes each certain repair at once, so that later steps judge text
 * already mended. A repair that needs a choice gets one action per option and leaves the working
 * copy alone. Actions edit lines, mark them removed or hang new lines on them, so an index stays
 * right throughout. meantText reads a key's value from such lines.
 */
#include "companion/settings/repair_plan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

#include "companion/ascii.h"
#include "companion/settings/scale_reading.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

namespace companion {

namespace {

constexpr char kBlanks[] = " \t\v";

// The result is a view into the text passed in, as with unquoted, headerName and valueOf, so that
// text must outlive it. Blanks alone give an empty view.
std::string_view trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value as the lookup gives it: one pair of matching quotes around it removed.
std::string_view unquoted(std::string_view value) {
    // The size test keeps a lone quote from being matched with itself. Quotes inside the outer
    // pair stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool isHeader(std::string_view line) {
    const std::string_view text = trimmedBlanks(line);
    return !text.empty() && text.front() == '[';
}

std::string_view headerName(std::string_view line) {
    // Ask isHeader first: substr(1) throws on empty text. Without a closing bracket, find gives
    // npos and the whole rest of the line is the name.
    std::string_view text = trimmedBlanks(line).substr(1);
    return trimmedBlanks(text.substr(0, text.find(']')));
}

// A key line's parts: [0, equals) the name with its blanks, then the value's characters
// [valueBegin, valueEnd) without the blanks around them.
struct KeyParts {
    // A view into the line given to keyPartsOf. It and the offsets below go stale as soon as that
    // line changes.
    std::string_view name;
    std::size_t equals = 0;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

std::optional<KeyParts> keyPartsOf(std::string_view line) {
    const std::string_view text = trimmedBlanks(line);
    if (text.empty() || text.front() == ';' || text.front() == '[') return std::nullopt;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    KeyParts parts;
    parts.name = trimmedBlanks(line.substr(0, equals));
    parts.equals = equals;
    // In "Key=  " no character follows the equals sign, so valueBegin becomes the line's size, 6.
    // The last character that is not blank is the equals sign at 3, and std::max lifts valueEnd
    // from 4 to 6. The value is then empty instead of ending before it begins.
    const std::size_t first = line.find_first_not_of(kBlanks, equals + 1);
    parts.valueBegin = first == std::string_view::npos ? line.size() : first;
    const std::size_t last = line.find_last_not_of(kBlanks);
    parts.valueEnd = std::max(parts.valueBegin, last + 1);
    return parts;
}

std::string_view valueOf(std::string_view line, const KeyParts& parts) {
    return line.substr(parts.valueBegin, parts.valueEnd - parts.valueBegin);
}

// The line with its value replaced; the blanks around the value stay.
std::string withValue(std::string_view line, const KeyParts& parts, std::string_view value) {
    std::string out(line.substr(0, parts.valueBegin));
    out += value;
    out += line.substr(parts.valueEnd);
    return out;
}

// The lines as they stand once added and removed lines are counted.
std::vector<std::string> logicalLines(const TextLines& lines) {
    std::vector<std::string> out;
    // Lines hung on a removed line still count. missingScales depends on this when its anchor is a
    // line that keysGivenTwice removes.
    for (const TextLine& line : lines.lines) {
        out.insert(out.end(), line.addedAbove.begin(), line.addedAbove.end());
        if (!line.removed) out.push_back(line.text);
        out.insert(out.end(), line.addedBelow.begin(), line.addedBelow.end());
    }
    return out;
}

// Characters from other keyboard layouts that a player meant as plain ones: full-width digits,
// letters and signs, the ideographic full stop, the minus sign. Curly quotes are dropped.
std::string plainCharacters(std::string_view text, bool& changed) {
    // The flag is set but not cleared here, so the caller must start it as false. Full-width "０，８"
    // becomes "0,8": the last digit is 0xFF18, and 0xFF18 - 0xFF01 + 0x21 is 0x38, a plain 8. The
    // comma that results is left to the decimal comma step of stepsFor.
    std::u32string out;
    for (char32_t c : codePointsOf(text)) {
        char32_t plain = c;
        if (c >= 0xFF01 && c <= 0xFF5E) plain = c - 0xFF01 + 0x21;  // full-width ASCII
        if (c == 0x3002 || c == 0xFF61) plain = '.';                // 。 and ｡
        if (c == 0x3000) plain = ' ';
        if (c == 0x2212) plain = '-';
        const bool curlyQuote = c == 0x201C || c == 0x201D || c == 0x201E || c == 0x2018 ||
                                c == 0x2019 || c == 0x00AB || c == 0x00BB;
        if (curlyQuote || plain != c) changed = true;
        if (!curlyQuote) out += plain;
    }
    return utf8Of(out);
}

std::string lowerText(std::string_view text) {
    std::string out;
    for (char c : text) out += lowerAscii(c);
    return out;
}

// The ways players write "on" that the plug-in reads as off.
bool meansOn(std::string_view value) {
    // Case is ignored, so "TRUE" and "true" pass too; stepsFor sets those two aside before it
    // asks.
    const std::string text = lowerText(value);
    return text == "true" || text == "yes" || text == "on" || text == "1" || text == "y" ||
           text == "enabled" || text == "enable" || text == "t";
}

// A size as a player writes it: "1.0" for normal size, else the shortest decimal.
std::string sizeText(float value) { return value == 1.0f ? "1.0" : shortestDecimal(value); }

// What a scale's value text reads as: the conversion of the unquoted text.
bool sameReading(std::string_view a, std::string_view b) {
    // "0.8" and "0.80" read the same. Two texts that fail with the same error also count as the
    // same, whatever they say, and so do two NaNs, which would not compare equal by themselves.
    const ScaleConversion x = convertScale(unquoted(a));
    const ScaleConversion y = convertScale(unquoted(b));
    return x.error == y.error && (x.error != ScaleError::None || x.value == y.value ||
                                  (std::isnan(x.value) && std::isnan(y.value)));
}

// The repairs of one line of a key, made one after the other: the text each leaves.
struct LineStep {
    msg::Id id;
    std::string before;
    std::string text;                // the line after this step
    std::vector<std::string> above;  // lines this step puts above it
    std::string name;                // the key's name as written, for a renamed key
};

class Planner {
  public:
    // The bytes are held as a view and must outlive the planner; the settings are copied.
    Planner(std::string_view bytes, const Settings& inUse) : bytes_(bytes), inUse_(inUse) {
        plan_.lines = splitLines(bytes);
        work_ = plan_.lines;
    }

    RepairPlan run() {
        // The order matters. findSection sets the range the others walk, byteOrderMark has to read
        // anchor_ before keyLine moves it, and the last two steps need the linesOf_ that keyLine
        // fills.
        findSection();
        byteOrderMark();
        for (std::size_t i = first_; i < end_; ++i) keyLine(i);
        keysGivenTwice();
        missingScales();
        // The sort must be stable: the repairs of one line build on each other, each starting from
        // the text the one before it left.
        std::stable_sort(plan_.repairs.begin(), plan_.repairs.end(),
                         [](const PlannedRepair& a, const PlannedRepair& b) {
                             return a.repair.line < b.repair.line;
                         });
        // The plan is moved out, so a planner is good for one run.
        return std::move(plan_);
    }

  private:
    // ---- Recording ----

    PlannedRepair& record(msg::Id id, std::size_t line, std::string before, bool certain,
                          std::vector<const char*> keys, const char* key = "",
                          const std::string& name = "") {
        PlannedRepair planned;
        planned.repair.key = key;
        planned.repair.description = say(id, {{"key", key}, {"name", name}});
        planned.repair.id = id;
        planned.repair.code = msg::kCodes[id];
        // Counted from 1 for display, and possibly past the last line for something added; the
        // actions count from 0.
        planned.repair.line = line;
        planned.repair.before = std::move(before);
        planned.repair.certain = certain;
        planned.keys = std::move(keys);
        plan_.repairs.push_back(std::move(planned));
        // The reference holds until the next call of record, which may move the vector's elements.
        // Options have to be added before that.
        return plan_.repairs.back();
    }

    // Adds an option; a certain repair's one option is made on the working lines at once.
    void option(PlannedRepair& planned, std::string after, LineAction action,
                std::vector<std::size_t> alsoRemoves = {}, std::string value = "") {
        // The first option also serves as the repair's own result. The options, their values and
        // their actions grow together, so one position means the same choice in all three.
        if (planned.repair.options.empty()) planned.repair.after = after;
        planned.repair.options.push_back(RepairOption{std::move(after), std::move(alsoRemoves)});
        planned.repair.optionValues.push_back(std::move(value));
        // Has to run before the line below moves the action away.
        if (planned.repair.certain) action(work_);
        planned.actions.push_back(std::move(action));
    }

    static LineAction setLine(std::size_t index, std::string text,
                              std::vector<std::string> above = {}) {
        // The lambda owns its text, because it can run on other lines after the planner is gone.
        // The lines for above go behind those already there, which keeps them in the order of the
        // steps.
        return [index, text = std::move(text), above = std::move(above)](TextLines& lines) {
            TextLine& line = lines.lines[index];
            line.text = text;
            line.edited = true;
            line.addedAbove.insert(line.addedAbove.end(), above.begin(), above.end());
        };
    }

    static LineAction removeLines(std::vector<std::size_t> indexes) {
        // Marking instead of erasing keeps the indexes held by other actions right.
        return [indexes = std::move(indexes)](TextLines& lines) {
            for (std::size_t index : indexes) lines.lines[index].removed = true;
        };
    }

    static std::string joinedAbove(const std::vector<std::string>& above, const std::string& text) {
        std::string out;
        for (const std::string& line : above) out += line + "\n";
        return out + text;
    }

    // Refers to the working line, which a certain repair rewrites. Callers that need the old text
    // afterwards take a copy.
    const std::string& textOf(std::size_t index) const { return work_.lines[index].text; }

    // ---- The file's start and its section ----

    // A UTF-8 byte-order mark is three characters of the first line to the lookup: it hides a
    // header there, one that is there already or one a repair puts there.
    void byteOrderMark() {
        if (work_.start != "\xEF\xBB\xBF") return;
        // A header found or renamed on the first line leaves anchor_ at 0 and first_ at 1. A file
        // of one line with the section added at its end leaves the same numbers, which is why
        // addedAtEnd_ is tested too.
        const bool headerFirst = headerAtStart_ || (!addedAtEnd_ && anchor_ == 0 && first_ == 1) ||
                                 profile::utf8MarkHidesSection(bytes_, kSettingsSection);
        if (!headerFirst) return;
        // Taken from the untouched lines, since findSection may already have renamed this header
        // in the working copy.
        const std::string first = plan_.lines.lines[0].text;
        PlannedRepair planned;
        planned.repair.id = msg::fix_byte_order_mark;
        planned.repair.code = msg::kCodes[msg::fix_byte_order_mark];
        planned.repair.description = say(msg::fix_byte_order_mark);
        planned.repair.line = 1;
        planned.repair.before = "\xEF\xBB\xBF" + first;
        planned.repair.after = first;
        planned.repair.certain = true;
        planned.repair.options.push_back(RepairOption{first, {}});
        planned.repair.optionValues.push_back("");
        planned.actions.push_back([](TextLines& lines) { lines.start.clear(); });
        planned.keys = ourKeys();
        work_.start.clear();
        plan_.repairs.insert(plan_.repairs.begin(), std::move(planned));
    }

    void findSection() {
        const std::size_t count = work_.lines.size();
        std::size_t header = count;
        // Ends at the first exact header. One anywhere in the file wins over a near miss higher
        // up, because nearSection is asked only when this search finds none.
        for (std::size_t i = 0; i < count && header == count; ++i) {
            if (isHeader(textOf(i)) &&
                equalsIgnoringAsciiCase(headerName(textOf(i)), kSettingsSection))
                header = i;
        }
        if (header == count) header = nearSection();
        if (header < count) {
            first_ = header + 1;
            anchor_ = header;
        } else {
            keysWithoutSection();
        }
        // The section runs to the next header or the end of the file. When the header is added at
        // the end, first_ equals count and the range is empty.
        end_ = first_;
        while (end_ < count && !isHeader(textOf(end_))) ++end_;
    }

    // A header meant as [SETTINGS], renamed; the file's count of lines when there is none.
    std::size_t nearSection() {
        for (std::size_t i = 0; i < work_.lines.size(); ++i) {
            const std::string text = textOf(i);
            bool changed = false;
            // The whole line is made plain, brackets included, so that "［SETTINGS］" is recognised
            // as a header at all.
            const std::string plain = plainCharacters(text, changed);
            if (!isHeader(plain)) continue;
            const std::string_view name = headerName(plain);
            // The exact name is tested again because findSection compared the raw text, where
            // full-width characters do not match.
            if (!nearSectionName(name) && !equalsIgnoringAsciiCase(name, kSettingsSection))
                continue;
            // Text after the closing bracket is kept: "［SETTINGS］ x" becomes "[SETTINGS] x".
            // Blanks before the bracket are dropped.
            const std::string_view rest = trimmedBlanks(plain).substr(1);
            const std::size_t close = rest.find(']');
            const std::string after =
                std::string("[") + kSettingsSection + "]" +
                (close == std::string_view::npos ? "" : std::string(rest.substr(close + 1)));
            PlannedRepair& planned = record(msg::fix_section_name, i + 1, text, true, ourKeys());
            option(planned, after, setLine(i, after));
            return i;
        }
        return work_.lines.size();
    }

    // Keys of ours above any header: a [SETTINGS] header goes above the first; with none at
    // all, a new section goes at the end of the file.
    void keysWithoutSection() {
        const std::size_t count = work_.lines.size();
        const std::string header = std::string("[") + kSettingsSection + "]";
        // Stops at the first header, since keys below it belong to another section.
        for (std::size_t i = 0; i < count && !isHeader(textOf(i)); ++i) {
            const std::optional<KeyParts> parts = keyPartsOf(textOf(i));
            if (!parts || !meantKey(parts->name)) continue;
            PlannedRepair& planned = record(msg::fix_section_missing, i + 1, "", true, ourKeys());
            // Inserted at the beginning, so that the header stays above a comment that setLine
            // puts above the same line.
            option(planned, header, [i, header](TextLines& lines) {
                lines.lines[i].addedAbove.insert(lines.lines[i].addedAbove.begin(), header);
            });
            // The key line itself is the section's first line here, as the new header hangs on it
            // and has no index of its own.
            first_ = i;
            anchor_ = i;
            headerAtStart_ = i == 0;
            return;
        }
        // Needs at least one line, or the subtraction would wrap round.
        const std::size_t last = count - 1;
        PlannedRepair& planned = record(msg::fix_section_missing, count + 1, "", true, ourKeys());
        option(planned, header, [last, header](TextLines& lines) {
            lines.lines[last].addedBelow.push_back(header);
        });
        first_ = count;
        // The header is in this line's addedBelow, so the keys missingScales adds to the same list
        // come after it.
        anchor_ = last;
        addedAtEnd_ = true;
    }

    // ---- Key lines ----

    bool givenExactly(const char* key) const {
        // Covers lines keyLine has not reached yet, so a rightly spelt key further down takes
        // precedence over a misspelt one above it.
        for (std::size_t i = first_; i < end_; ++i) {
            const std::optional<KeyParts> parts = keyPartsOf(textOf(i));
            if (parts && equalsIgnoringAsciiCase(parts->name, key)) return true;
        }
        return false;
    }

    void keyLine(std::size_t index) {
        // A copy, because parts->name points into it while recordSteps rewrites the working line.
        const std::string text = textOf(index);
        const std::optional<KeyParts> parts = keyPartsOf(text);
        if (!parts) return;
        // Set for names that are not ours as well, so missing scales go below the last line of the
        // section that has a name and an equals sign.
        anchor_ = index;
        for (const char* key : ourKeys()) {
            if (!equalsIgnoringAsciiCase(parts->name, key)) continue;
            linesOf_[key].push_back(index);
            recordSteps(index, key, stepsFor(text, key, false));
            return;
        }
        const char* key = meantKey(parts->name);
        if (!key) return;
        // The first misspelt line stands in for a key that is not given otherwise and is renamed
        // as a certain repair. A further one for the same key becomes a choice.
        if (!givenExactly(key) && linesOf_[key].empty()) {
            linesOf_[key].push_back(index);
            recordSteps(index, key, stepsFor(text, key, true));
            return;
        }
        nearKeyGivenAlready(index, key, text);
    }

    // A misspelt key whose right key the file gives too: remove it, or take its value instead.
    void nearKeyGivenAlready(std::size_t index, const char* key, const std::string& text) {
        // Renaming always adds a step, so steps.back() below exists. The line is not entered in
        // linesOf_, which keeps keysGivenTwice from offering it a second time.
        const std::vector<LineStep> steps = stepsFor(text, key, true);
        std::vector<std::string> above;
        for (const LineStep& step : steps)
            above.insert(above.end(), step.above.begin(), step.above.end());
        const std::string renamed = steps.back().text;
        std::vector<std::size_t> others;
        for (std::size_t i = first_; i < end_; ++i) {
            const std::optional<KeyParts> parts = keyPartsOf(textOf(i));
            if (parts && equalsIgnoringAsciiCase(parts->name, key)) others.push_back(i);
        }
        for (std::size_t other : linesOf_[key]) {
            if (std::find(others.begin(), others.end(), other) == others.end())
                others.push_back(other);
        }
        PlannedRepair& planned = record(msg::fix_key_name, index + 1, text, false, {key}, key,
                                        std::string(keyPartsOf(text)->name));
        // Removing the misspelt line leaves the value of the first line that has the right key, so
        // that is the value this option shows.
        const std::string keptValue =
            others.empty() ? ""
                           : std::string(unquoted(valueOf(textOf(others.front()),
                                                          *keyPartsOf(textOf(others.front())))));
        option(planned, "", removeLines({index}), {}, keptValue);
        // The option lists line numbers from 1, while the action below keeps using the indexes
        // from 0.
        std::vector<std::size_t> removed;
        removed.reserve(others.size());
        for (std::size_t other : others) removed.push_back(other + 1);
        const std::optional<KeyParts> renamedParts = keyPartsOf(renamed);
        // The misspelt line stays where it is, with its steps made, and the rightly spelt ones go.
        LineAction take = [index, renamed, above, others](TextLines& lines) {
            setLine(index, renamed, above)(lines);
            removeLines(others)(lines);
        };
        option(planned, joinedAbove(above, renamed), take, removed,
               std::string(unquoted(valueOf(renamed, *renamedParts))));
    }

    void recordSteps(std::size_t index, const char* key, const std::vector<LineStep>& steps) {
        // Each step replaces the whole line with its own result, so the repairs have to be run in
        // this order.
        for (const LineStep& step : steps) {
            PlannedRepair& planned =
                record(step.id, index + 1, step.before, true, {key}, key, step.name);
            option(planned, joinedAbove(step.above, step.text),
                   setLine(index, step.text, step.above));
        }
        // Comes after the steps because it reads the line they left. Enabled is kept out, as it
        // has no entry in kScaleKeys for scaleChoices to find.
        if (!sameKey(key, kEnabledKey)) scaleChoices(index, key);
    }

    // The certain repairs of a line of `key`, in order.
    static std::vector<LineStep> stepsFor(const std::string& text, const char* key, bool rename) {
        std::vector<LineStep> steps;
        std::string line = text;
        auto step = [&](msg::Id id, std::string next, std::vector<std::string> above,
                        std::string name = "") {
            // The old line is copied as the step's starting text before it is replaced. A later
            // step that needs the parts must get them afresh from the new line.
            steps.push_back(LineStep{id, line, next, std::move(above), std::move(name)});
            line = std::move(next);
        };
        KeyParts parts = *keyPartsOf(line);
        if (rename) {
            const std::size_t nameBegin = line.find_first_not_of(kBlanks);
            // Only the name is exchanged; the blanks before it and around the equals sign stay.
            std::string next =
                line.substr(0, nameBegin) + key + line.substr(nameBegin + parts.name.size());
            step(msg::fix_key_name, std::move(next), {}, std::string(parts.name));
            parts = *keyPartsOf(line);
        }
        // Characters from another keyboard layout, in the value before any comment.
        {
            const std::string value(valueOf(line, parts));
            const std::size_t comment = value.find(';');
            bool changed = false;
            // The comment is left out and put back unchanged, so that curly quotes and other
            // characters in it survive.
            std::string plain = plainCharacters(value.substr(0, comment), changed);
            if (changed) {
                if (comment != std::string::npos) plain += value.substr(comment);
                step(msg::fix_foreign_characters, withValue(line, parts, plain), {});
                parts = *keyPartsOf(line);
            }
        }
        // A comment on the value's line.
        {
            const std::string value(valueOf(line, parts));
            const std::size_t comment = value.find(';');
            const std::string before(
                trimmedBlanks(value.substr(0, comment == std::string::npos ? 0 : comment)));
            const bool enabled = sameKey(key, kEnabledKey);
            // For Enabled the comment would be part of the value, so it moves whenever a value
            // stands before it. A scale keeps its comment if it reads the same with it, as in 0.8
            // ; big. With "0.8" ; big the value does not end in a quote, so unquoted leaves it
            // whole and it is not a number, whereas "0.8" alone is; the comment then goes to a
            // line above.
            if (comment != std::string::npos && !before.empty() &&
                (enabled || !sameReading(value, before))) {
                std::string next = line.substr(0, parts.valueBegin) + before;
                step(enabled ? msg::fix_enabled_comment : msg::fix_scale_comment, std::move(next),
                     {std::string(trimmedBlanks(value.substr(comment)))});
                parts = *keyPartsOf(line);
            }
        }
        const std::string value(valueOf(line, parts));
        if (sameKey(key, kEnabledKey)) {
            const std::string_view meant = unquoted(value);
            // Words that do not mean on are left as they are. A quoted "yes" becomes TRUE without
            // the quotes.
            if (meant != "TRUE" && meant != "true" && meansOn(meant)) {
                step(msg::fix_enabled_spelling, withValue(line, parts, "TRUE"), {});
            }
            return steps;
        }
        // A decimal comma: a number, a comma and a digit.
        const std::string_view number = unquoted(value);
        // Quotes shift positions by one. In "0,8" with its quotes the conversion ends at 1 within
        // the number, so the comma is at 1 + 1 = 2 within the value.
        const std::size_t offset = number.size() == value.size() ? 0 : 1;
        const ScaleConversion conversion = convertScale(number);
        // Just signs and digits may stand before the comma. In "1.5,2" the first other character
        // is the period at 1 while the conversion ends at 3, so the text is not turned into
        // "1.5.2".
        const bool decimal = number.find_first_not_of("+-0123456789") == conversion.end;
        if (conversion.error == ScaleError::None && decimal && conversion.end + 1 < number.size() &&
            number[conversion.end] == ',' &&
            std::isdigit(static_cast<unsigned char>(number[conversion.end + 1]))) {
            std::string next = value;
            next[offset + conversion.end] = '.';
            step(msg::fix_decimal_comma, withValue(line, parts, next), {});
        }
        return steps;
    }

    // The choices of a scale's value once its certain repairs are made: 80% (0.8 or 80), and a
    // value that cannot be read (the size the game uses now, or 1.0).
    void scaleChoices(std::size_t index, const char* key) {
        // A copy of the working line, with the certain repairs in it; the parts below point into
        // it.
        const std::string line = textOf(index);
        const KeyParts parts = *keyPartsOf(line);
        const std::string value(valueOf(line, parts));
        const std::size_t comment = value.find(';');
        const std::string beforeComment(
            trimmedBlanks(value.substr(0, comment == std::string::npos ? value.size() : comment)));
        const std::string commentText =
            comment == std::string::npos ? "" : " " + value.substr(comment);
        const std::string_view number = unquoted(beforeComment);
        const ScaleConversion conversion = convertScale(number);
        // These repairs are not certain, so the working line stays as it is and each option starts
        // from the same text.
        auto offer = [&](msg::Id id, const std::vector<std::string>& values) {
            PlannedRepair& planned = record(id, index + 1, line, false, {key}, key);
            for (const std::string& each : values) {
                const std::string after = withValue(line, parts, each + commentText);
                option(planned, after, setLine(index, after), {}, each);
            }
        };
        if (conversion.error == ScaleError::None) {
            // "80% ; big" converts to 80 and ends at 2, leaving "%". The options are 80 / 100,
            // written "0.8", and "80" as it stands; the comment is put back, giving "0.8 ; big"
            // and "80 ; big".
            if (trimmedBlanks(number.substr(conversion.end)) == "%") {
                const std::string written(trimmedBlanks(number.substr(0, conversion.end)));
                offer(msg::fix_percent, {sizeText(conversion.value / 100.0f), written});
            }
            return;
        }
        // The result of the search is used without a check, so key must be one of kScaleKeys.
        const float now =
            inUse_.*
            std::find_if(std::begin(kScaleKeys), std::end(kScaleKeys), [&](const ScaleKey& s) {
                return sameKey(s.key, key);
            })->field;
        std::vector<std::string> values{sizeText(now)};
        // With 1.0 in use both choices would be the same, so one is offered, still for the player
        // to confirm.
        if (now != 1.0f) values.push_back(sizeText(1.0f));
        offer(msg::fix_unreadable_scale, values);
    }

    // ---- Keys given twice, and missing ----

    void keysGivenTwice() {
        for (const char* key : ourKeys()) {
            const std::vector<std::size_t>& lines = linesOf_[key];
            if (lines.size() < 2) continue;
            std::vector<std::string> values;
            values.reserve(lines.size());
            for (std::size_t index : lines) {
                // Read from the working lines, so "0,8" and "0.8" count as alike once the comma
                // has been mended.
                values.emplace_back(unquoted(valueOf(textOf(index), *keyPartsOf(textOf(index)))));
            }
            const bool allAlike =
                std::all_of(values.begin(), values.end(), [&](const std::string& v) {
                    return sameKey(key, kEnabledKey)
                               ? isEnabledText(v.c_str()) == isEnabledText(values.front().c_str())
                               : sameReading(v, values.front());
                });
            if (allAlike) {
                // Lines that agree need no choice: the first stays and each later one is a certain
                // removal of its own.
                for (std::size_t n = 1; n < lines.size(); ++n) {
                    PlannedRepair& planned = record(msg::fix_key_twice, lines[n] + 1,
                                                    textOf(lines[n]), true, {key}, key);
                    option(planned, "", removeLines({lines[n]}));
                }
                continue;
            }
            const std::size_t first = lines.front();
            PlannedRepair& planned =
                record(msg::fix_key_twice, first + 1, textOf(first), false, {key}, key);
            for (std::size_t n = 0; n < lines.size(); ++n) {
                std::vector<std::size_t> others;
                std::vector<std::size_t> shown;
                for (std::size_t other : lines) {
                    if (other != first) others.push_back(other);
                    if (other != first) shown.push_back(other + 1);
                }
                const std::string kept = textOf(lines[n]);
                LineAction keep = [first, kept, others](TextLines& all) {
                    setLine(first, kept)(all);
                    removeLines(others)(all);
                };
                option(planned, kept, keep, shown, values[n]);
            }
        }
    }

    void missingScales() {
        std::size_t added = 0;
        for (const ScaleKey& scale : kScaleKeys) {
            if (!linesOf_[scale.key].empty()) continue;
            const std::string text = std::string(scale.key) + "=" + sizeText(inUse_.*scale.field);
            const std::size_t line = (addedAtEnd_ ? work_.lines.size() + 1 : anchor_ + 1) + ++added;
            PlannedRepair& planned =
                record(msg::fix_missing_scale, line, "", true, {scale.key}, scale.key);
            // Copied to a local variable because a lambda using the member would hold a pointer to
            // the planner, which is gone when the plan is used.
            const std::size_t anchor = anchor_;
            option(planned, text, [anchor, text](TextLines& lines) {
                lines.lines[anchor].addedBelow.push_back(text);
            });
        }
    }

    std::string_view bytes_;
    Settings inUse_;
    RepairPlan plan_;
    // The lines with the certain repairs made so far; plan_.lines stays as it was read.
    TextLines work_;
    std::size_t first_ = 0;       // the section's first line after its header
    std::size_t end_ = 0;         // one past its last line
    std::size_t anchor_ = 0;      // the line a missing key goes below: the section's last key line
    bool addedAtEnd_ = false;     // the section is added at the file's end
    bool headerAtStart_ = false;  // a [SETTINGS] header is added above the first line
    // The indexes of the lines taken for each key, in file order. The map compares the keys' text,
    // not their addresses, so equal names from different tables meet in one entry.
    std::map<std::string_view, std::vector<std::size_t>> linesOf_;
};

}  // namespace

RepairPlan planRepairs(std::string_view bytes, const Settings& inUse) {
    return Planner(bytes, inUse).run();
}

std::optional<std::string> meantText(const TextLines& lines, const char* key) {
    // Works on lines whose chosen actions have been run. Their start is not looked at, so a
    // byte-order mark does not hide the section here.
    bool inSection = false;
    bool sectionSeen = false;
    for (const std::string& line : logicalLines(lines)) {
        if (isHeader(line)) {
            // Any header after the section ends the search, even a second one of the same name.
            if (sectionSeen) return std::nullopt;  // only the first [SETTINGS] is read
            inSection = equalsIgnoringAsciiCase(headerName(line), kSettingsSection);
            sectionSeen = inSection;
            continue;
        }
        if (!inSection) continue;
        const std::optional<KeyParts> parts = keyPartsOf(line);
        if (parts && equalsIgnoringAsciiCase(parts->name, key)) {
            // The first line with the key decides. The value is copied because the list of lines
            // goes away on return.
            return std::string(unquoted(valueOf(line, *parts)));
        }
    }
    return std::nullopt;
}

}  // namespace companion
