#include "tools/check/fix.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "companion/settings/repairs.h"
#include "companion/settings/scale_reading.h"
#include "companion/settings/settings_file.h"
#include "companion/words/messages.h"
#include "companion/words/text_width.h"

namespace check {

namespace {

using companion::say;
namespace msg = companion::msg;

// One change of the file as "line N: before → after"; a comment moved above, or a choice's
// other lines, on lines of their own under the first, lined up with the new text.
std::string changeText(const companion::Repair& repair, bool aligned) {
    if (repair.line == 0) return companion::visibleText(repair.before) + " → " + repair.after;
    const std::string line = std::to_string(repair.line);
    const std::string before = companion::visibleText(repair.before);
    if (repair.before.empty()) {
        return say(msg::fix_line_added, {{"line", line}, {"after", repair.after}});
    }
    if (repair.after.empty()) {
        return say(msg::fix_line_removed, {{"line", line}, {"before", before}});
    }
    // A comment moved above the repaired line: the lines as the file will hold them, one under
    // the other.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Runs one step past the last character, so that the final piece is stored without a line feed
    // after it: "a\nb" is cut at 1 and at 3. Thus `lines` always has a first element for the
    // sentence below.
    for (std::size_t at = 0; at <= repair.after.size(); ++at) {
        if (at < repair.after.size() && repair.after[at] != '\n') continue;
        lines.push_back(companion::visibleText(repair.after.substr(start, at - start)));
        start = at + 1;
    }
    std::string out = say(msg::fix_line, {{"line", line}, {"before", before}, {"after", lines[0]}});
    // The sentence with an empty `after` is as wide as all that precedes the new text, whatever
    // the language, provided the new text comes last in it. Display width is used because bytes
    // and columns differ outside ASCII.
    const std::size_t column = companion::displayWidth(
        say(msg::fix_line, {{"line", line}, {"before", before}, {"after", ""}}));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The four spaces match the "  - " that `repairsAsText` puts before the first line; change
        // both together.
        out += aligned ? "\n    " + std::string(column, ' ') : std::string("\n");
        out += lines[i];
    }
    return out;
}

// The commands that make each choice, each on a line of its own under the sentence: nothing
// but the command on its line, so that a player who copies it takes no punctuation along.
std::string setCommands(const companion::Repair& repair) {
    std::vector<std::string> commands;
    for (const std::string& value : repair.optionValues) {
        if (value.empty()) continue;
        const std::string command = "dwindler-check --set " + repair.key + "=" + value;
        // Two options with the same value would give the same command, so only the first is kept:
        // "0.7", "", "0.7" gives one line.
        if (std::find(commands.begin(), commands.end(), command) != commands.end()) continue;
        commands.push_back(command);
    }
    std::string out;
    for (const std::string& command : commands) out += "\n      " + command;
    return out;
}

// The sentence's space before its first command, which now begins a line.
std::string withoutSpaceBeforeBreaks(std::string text) {
    for (std::size_t at = text.find(" \n"); at != std::string::npos; at = text.find(" \n", at)) {
        text.erase(at, 1);
        // Steps back one place so that a run of spaces goes entirely: in "a  \n" the space at 2 is
        // erased, and the search from 1 finds the other.
        at = at > 0 ? at - 1 : 0;
    }
    return text;
}

// A choice that the certain repairs would settle by its letter: with them the plug-in would stop
// using its fallback set and read the choice's line as written (PlayerScale=80% as 80), a size
// the player never chose. "PlayerScale=80" for the first such, else nothing.
std::optional<std::string> choiceReadByTheLetter(const std::string& bytes, const Settings& inUse,
                                                 const std::vector<companion::Repair>& repairs) {
    const Settings after = companion::readingOfBytes(
        companion::bytesAsReadHere(companion::applyRepairs(bytes, inUse)));
    for (const companion::Repair& repair : repairs) {
        if (repair.certain) continue;
        for (const ScaleKey& scale : kScaleKeys) {
            if (repair.key != scale.key) continue;
            if (std::bit_cast<std::uint32_t>(after.*scale.field) ==
                std::bit_cast<std::uint32_t>(inUse.*scale.field)) {
                continue;
            }
            return repair.key + "=" + companion::shortestDecimal(after.*scale.field);
        }
    }
    return std::nullopt;
}

}  // namespace

std::string repairsAsText(const std::vector<companion::Repair>& repairs, const std::string& file) {
    std::string out = say(msg::fix_heading, {{"file", companion::printable(file)}}) + "\n";
    for (const companion::Repair& repair : repairs) {
        out += "  - " + changeText(repair, true) + "\n";
        out += "    " + repair.description + "\n";
        if (!repair.certain) {
            const std::string commands = setCommands(repair);
            // When every option value is empty there is no command to offer, and the sentence
            // introducing them is left out too.
            if (!commands.empty())
                out += "    " +
                       withoutSpaceBeforeBreaks(say(msg::fix_choose, {{"commands", commands}})) +
                       "\n";
        }
    }
    return out;
}

bool answeredYes(const std::string& answer) {
    std::string word;
    for (char c : answer) {
        // Blanks and the line ending are dropped, so " YES\r\n" becomes "yes". An empty answer, as
        // at the end of input, is a no.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return word == "y" || word == "yes";
}

FixOutcome fixSettings(const FixRequest& request, const Settings& inUse,
                       const std::function<std::string()>& ask,
                       const std::function<void(const std::string&)>& show,
                       const std::function<void(const std::string&)>& error) {
    FixOutcome outcome;
    // Without a FILE, a Dwindler.ini.txt or a scripts\Dwindler.ini is the file the player meant.
    const std::vector<companion::Repair> placeRepairs =
        request.folder.empty() ? std::vector<companion::Repair>{}
                               : companion::findFileRepairs(request.folder);
    std::filesystem::path source =
        request.folder.empty() ? request.path : request.folder / request.path;
    if (!placeRepairs.empty()) {
        std::string relative = placeRepairs.front().before;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        source = request.folder / relative;
    }
    const std::optional<std::string> bytes = companion::readFileBytes(source);
    std::vector<companion::Repair> repairs = placeRepairs;
    if (bytes) {
        const std::vector<companion::Repair> inFile = companion::findRepairs(*bytes, inUse);
        repairs.insert(repairs.end(), inFile.begin(), inFile.end());
    }
    const std::string shownFile = request.file;
    if (repairs.empty()) {
        if (!request.json)
            show(say(msg::fix_none, {{"file", companion::printable(shownFile)}}) + "\n\n");
        return outcome;
    }
    if (!request.json) show(repairsAsText(repairs, shownFile));
    const bool anyCertain = std::any_of(repairs.begin(), repairs.end(),
                                        [](const companion::Repair& r) { return r.certain; });
    if (!anyCertain) {
        if (!request.json) show(say(msg::fix_only_choices) + "\n\n");
        return outcome;
    }
    if (bytes) {
        if (const std::optional<std::string> letter =
                choiceReadByTheLetter(*bytes, inUse, repairs)) {
            if (!request.json) show(say(msg::fix_choose_first, {{"setting", *letter}}) + "\n\n");
            return outcome;
        }
    }
    bool go = request.yes;
    if (!go && request.canAsk && !request.json) {
        go = answeredYes(ask());
        if (!go) show(say(msg::fix_declined) + "\n\n");
    } else if (!go && !request.json) {
        show(say(msg::fix_not_asked) + "\n\n");
    }
    if (!go) return outcome;

    if (bytes) {
        const std::string repaired = companion::applyRepairs(*bytes, inUse);
        if (repaired != *bytes) {
            const std::string problem = companion::replaceFileBytes(source, repaired);
            if (!problem.empty()) {
                error(problem);
                outcome.failed = true;
                return outcome;
            }
        }
    }
    if (!placeRepairs.empty()) {
        const std::string problem = companion::applyFileRepairs(request.folder, placeRepairs);
        if (!problem.empty()) {
            error(problem);
            outcome.failed = true;
            return outcome;
        }
    }
    outcome.made = true;
    for (const companion::Repair& repair : repairs) {
        if (repair.certain) outcome.changes.push_back(changeText(repair, false));
    }
    if (!request.json)
        show(say(msg::fix_made, {{"file", companion::printable(shownFile)}}) + "\n\n");
    return outcome;
}

}  // namespace check
