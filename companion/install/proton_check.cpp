/*
 * Tells whether Wine under Proton will load the loader DLL from the game folder instead of its
 * builtin one, and what to change when it will not. The Steam install that matches the folder
 * supplies the launch options and the prefix's user.reg; the launch options are judged first and
 * the registry second. The options are parsed as text, from the WINEDLLOVERRIDES word to its
 * entries to the mode of the loader, and the same pieces are put together again as a corrected
 * line. Nothing is written to disk: the verdict ends up in the install report's notes or problems.
 */
#include "companion/install/proton_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "companion/ascii.h"
#include "companion/install/game_find.h"
#include "companion/install/steam_linux.h"

namespace companion {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kVariable = "WINEDLLOVERRIDES=";
constexpr std::string_view kCommand = "%command%";

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

// "dinput8" for "dinput8.dll".
std::string stemOf(std::string_view loader) {
    return lower(loader.substr(0, std::min(loader.size(), loader.rfind('.'))));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The text with typographic quotes made straight; `changed` tells whether it had any.
std::string straightQuotes(std::string_view text, bool& changed) {
    // Each of these is several bytes in UTF-8, so they are compared as byte strings and skipped by
    // their whole length.
    static const std::pair<std::string_view, char> kCurly[] = {
        {"\u201C", '"'}, {"\u201D", '"'}, {"\u201E", '"'}, {"\u2018", '\''}, {"\u2019", '\''}};
    std::string out;
    changed = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto curly = std::find_if(std::begin(kCurly), std::end(kCurly), [&](const auto& c) {
            return text.substr(at, c.first.size()) == c.first;
        });
        if (curly == std::end(kCurly)) {
            out += text[at++];
            continue;
        }
        out += curly->second;
        at += curly->first.size();
        changed = true;
    }
    return out;
}

// Where WINEDLLOVERRIDES=... stands in the options (at the start of a word), and its value.
struct Assignment {
    // npos means there is no such word. The end is one past the value, closing quote included, so
    // what follows the assignment is options.substr(end).
    std::size_t begin = std::string::npos;
    std::size_t end = 0;
    std::string value;
};

// Takes the first match at the start of a word. In WINEDLLOVERRIDES="dinput8=n,b" %command% the
// begin is 0, the opening quote is at 17, the value is dinput8=n,b and the end is 30.
Assignment findAssignment(const std::string& options) {
    Assignment found;
    for (std::size_t at = options.find(kVariable); at != std::string::npos;
         at = options.find(kVariable, at + 1)) {
        if (at > 0 && !isBlank(options[at - 1])) continue;
        found.begin = at;
        std::size_t from = at + kVariable.size();
        if (from < options.size() && (options[from] == '"' || options[from] == '\'')) {
            // A quote that is never closed takes the rest of the options as its value.
            const std::size_t close = options.find(options[from], from + 1);
            found.end = close == std::string::npos ? options.size() : close + 1;
            found.value = options.substr(
                from + 1, close == std::string::npos ? std::string::npos : close - from - 1);
            return found;
        }
        found.end = from;
        while (found.end < options.size() && !isBlank(options[found.end])) ++found.end;
        found.value = options.substr(from, found.end - from);
        return found;
    }
    return found;
}

// One entry of an override: "dxgi,dinput8=n,b".
struct OverrideEntry {
    std::vector<std::string> names;
    std::string mode;
};

// Parts are trimmed and empty ones dropped, so callers may read the first character of each: "n,
// ,b" gives "n" and "b".
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(separator, from);
        const std::string part = trimmed(text.substr(from, at - from));
        if (!part.empty()) parts.push_back(part);
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

// "dxgi,dinput8=n,b;d3d9=" gives dxgi and dinput8 with mode "n,b", and d3d9 with an empty mode. An
// entry without "=" gets an empty mode too.
std::vector<OverrideEntry> entriesOf(std::string_view value) {
    std::vector<OverrideEntry> entries;
    for (const std::string& entry : split(value, ';')) {
        const std::size_t equals = entry.find('=');
        entries.push_back({split(std::string_view(entry).substr(0, equals), ','),
                           equals == std::string::npos ? "" : trimmed(entry.substr(equals + 1))});
    }
    return entries;
}

// Whether a mode loads the native DLL first: "n", "n,b", "native", "native,builtin".
bool nativeFirst(std::string_view mode) {
    // Only the first word counts: "b,n" is builtin first, and an empty mode switches the DLL off.
    const std::vector<std::string> order = split(mode, ',');
    return !order.empty() && (lower(order.front()) == "n" || lower(order.front()) == "native");
}

std::string serialised(const std::vector<OverrideEntry>& entries) {
    std::string out;
    for (const OverrideEntry& entry : entries) {
        // mended can take an entry's last name away; written out, it would be a bare "=b".
        if (entry.names.empty()) continue;
        std::string names;
        for (const std::string& name : entry.names) names += (names.empty() ? "" : ",") + name;
        out += (out.empty() ? "" : ";") + names + "=" + entry.mode;
    }
    return out;
}

// The entries made right for the loader: its name without .dll, native first; the others kept.
std::vector<OverrideEntry> mended(std::vector<OverrideEntry> entries, const std::string& stem) {
    // With stem dinput8, "dxgi,dinput8=b" becomes "dxgi=b;dinput8=n,b": the loader leaves the
    // shared entry so that dxgi keeps its mode.
    bool native = false;
    for (OverrideEntry& entry : entries) {
        for (std::string& name : entry.names) {
            // Renamed before the search below, so "dinput8.dll=n,b" is put right in its place and
            // no second entry is added.
            if (lower(name) == stem + ".dll") name = stem;
        }
        auto named = std::find_if(entry.names.begin(), entry.names.end(),
                                  [&](const std::string& name) { return lower(name) == stem; });
        if (named == entry.names.end()) continue;
        if (nativeFirst(entry.mode)) {
            native = true;
        } else {
            entry.names.erase(named);
        }
    }
    if (!native) entries.push_back({{stem}, "n,b"});
    return entries;
}

// The options with the override put right, or put in front, and %command% after it when the
// options lack one.
std::string fixedOptions(const std::string& options, const Assignment& assignment,
                         const std::string& stem) {
    // Appended piece by piece: GCC 12 warns falsely about "..." + std::string(...) at -O3.
    const bool command = options.find(kCommand) != std::string::npos;
    // When added, "-fullscreen" becomes WINEDLLOVERRIDES="dinput8=n,b" %command% -fullscreen. The
    // blanks below differ between the two cases because text taken from after an existing
    // assignment brings its own leading blank.
    const bool added = assignment.begin == std::string::npos;  // put in front of the options
    std::string out = added ? "" : options.substr(0, assignment.begin);
    out += "WINEDLLOVERRIDES=\"";
    if (added) {
        out += stem;
        out += "=n,b\" ";
    } else {
        out += serialised(mended(entriesOf(assignment.value), stem));
        out += '"';
    }
    if (!command) {
        out += added ? "" : " ";
        out += kCommand;
        out += added ? " " : "";
    }
    out += added ? options : options.substr(assignment.end);
    return trimmed(out);
}

// What is wrong with an override that is there, in the order a player meets it.
LaunchOverride overrideFault(const std::string& options, const std::vector<OverrideEntry>& entries,
                             const std::string& stem, std::string& written) {
    // Without %command% Steam hands the text to the game as arguments, so the variable is never
    // set and its entries do not matter yet.
    if (options.find(kCommand) == std::string::npos) return LaunchOverride::NoCommand;
    std::vector<std::string> names;
    for (const OverrideEntry& entry : entries) {
        for (const std::string& name : entry.names) {
            if (lower(name) == stem + ".dll") {
                written = name;
                return LaunchOverride::DllSuffix;
            }
            if (lower(name) == stem) {
                if (nativeFirst(entry.mode)) return LaunchOverride::Native;
                written = entry.mode.empty() ? "\"\"" : entry.mode;
                return LaunchOverride::NotNative;
            }
            names.push_back(name);
        }
    }
    // Reached only when no entry names the loader; the names found are listed as the player wrote
    // them, as in "dxgi, d3d9".
    for (const std::string& name : names) written += (written.empty() ? "" : ", ") + name;
    return LaunchOverride::OtherDll;
}

std::optional<std::string> readUserReg(const fs::path& path) {
    // A prefix's user.reg grows with what runs in it; no real one comes near this.
    constexpr std::uintmax_t kLargest = 64u << 20;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kLargest) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of a registry line `"name"="value"`, when its name is `name` in any case.
std::optional<std::string> registryValue(std::string_view line, std::string_view name) {
    // The 5 are the opening quote, the three characters between name and value, and the closing
    // quote. The name must be lower case already, as only the line's side is lowered.
    if (line.size() < name.size() + 5 || line.front() != '"') return std::nullopt;
    if (lower(line.substr(1, name.size())) != name) return std::nullopt;
    // For the line "dinput8"="n,b" the rest starts at the quote after the name, its closing quote
    // is at 6, and the value is the 3 characters from 3.
    const std::string_view rest = line.substr(name.size() + 1);
    if (rest.substr(0, 3) != "\"=\"") return std::nullopt;
    const std::size_t close = rest.find('"', 3);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(rest.substr(3, close - 3));
}

msg::Id problemMessage(LaunchOverride override) {
    switch (override) {
        case LaunchOverride::CurlyQuotes:
            return msg::proton_curly_quotes;
        case LaunchOverride::NoCommand:
            return msg::proton_no_command;
        case LaunchOverride::DllSuffix:
            return msg::proton_dll_suffix;
        case LaunchOverride::OtherDll:
            return msg::proton_other_dll;
        case LaunchOverride::NotNative:
            return msg::proton_not_native;
        case LaunchOverride::Native:
        case LaunchOverride::NotSet:
            break;
    }
    return msg::proton_not_set;
}

}  // namespace

LaunchOptionsVerdict judgeLaunchOptions(std::string_view options, std::string_view loader) {
    const std::string stem = stemOf(loader);
    bool curly = false;
    const std::string straight = straightQuotes(trimmed(options), curly);
    const Assignment assignment = findAssignment(straight);
    LaunchOptionsVerdict verdict;
    verdict.fixed = fixedOptions(straight, assignment, stem);
    // Tested before anything else: curly quotes do not quote in a shell, so an override that looks
    // right once straightened is still not what Wine gets.
    if (curly) {
        verdict.override = LaunchOverride::CurlyQuotes;
    } else if (assignment.begin == std::string::npos) {
        verdict.override = LaunchOverride::NotSet;
    } else {
        verdict.override =
            overrideFault(straight, entriesOf(assignment.value), stem, verdict.written);
    }
    // Nothing needs fixing, so the player's own line is shown instead of the rebuilt one, whose
    // quotes and spacing may differ.
    if (verdict.override == LaunchOverride::Native) verdict.fixed = trimmed(options);
    return verdict;
}

// The first line in the section that names the loader decides; without one the answer is false.
bool userRegMakesNative(std::string_view userReg, std::string_view loader) {
    const std::string stem = stemOf(loader);
    bool inOverrides = false;
    for (std::string_view line : split(userReg, '\n')) {
        // split drops empty lines and trims the "\r" of the others, so front() has a character to
        // read.
        if (line.front() == '[') {
            // user.reg doubles the backslashes in section names, hence four for each in the
            // source. Only the start is compared, since a time stamp can follow the bracket.
            inOverrides = lower(line).rfind("[software\\\\wine\\\\dlloverrides]", 0) == 0;
            continue;
        }
        if (!inOverrides) continue;
        for (const std::string& name : {stem, "*" + stem}) {
            if (const auto mode = registryValue(line, name)) return nativeFirst(*mode);
        }
    }
    return false;
}

ProtonVerdict judgeProton(const ProtonFacts& facts) {
    const LaunchOptionsVerdict launch =
        judgeLaunchOptions(facts.launchOptions.value_or(""), facts.loader);
    if (launch.override == LaunchOverride::Native) {
        return {true, finding(msg::proton_loaded_launch_options,
                              {{"loader", facts.loader}, {"option", launch.fixed}})};
    }
    // An override in the launch options that names the loader wins over the registry's.
    const bool registryCounts = launch.override != LaunchOverride::NotNative;
    // With no launch options and "dinput8"="native,builtin" in user.reg the loader is loaded; with
    // dinput8=b and %command% in the launch options the same registry line is not asked.
    if (registryCounts && facts.userReg && userRegMakesNative(*facts.userReg, facts.loader)) {
        return {true, finding(msg::proton_loaded_prefix,
                              {{"loader", facts.loader}, {"file", pathText(facts.userRegPath)}})};
    }
    Finding problem = finding(
        problemMessage(launch.override),
        {{"loader", facts.loader}, {"stem", stemOf(facts.loader)}, {"written", launch.written}});
    problem.text =
        sentences(problem.text, say(msg::proton_launch_options_fix, {{"option", launch.fixed}}));
    return {false, problem};
}

// The report must come filled from checkInstall, as its loaders pick the name that is judged. A
// folder that matches no Steam install found here leaves the report as it was.
void addProtonVerdict(InstallReport& install, const fs::path& folder) {
    for (const SteamLinuxInstall& found : findSteamLinuxInstalls(steamLinuxPlacesHere())) {
        if (!sameFile(found.folder, folder)) continue;
        ProtonFacts facts;
        // Only the first loader is judged; with none found, facts keeps the name ProtonFacts
        // starts with.
        if (!install.loaders.empty()) facts.loader = install.loaders.front();
        facts.launchOptions = found.launchOptions;
        // Without a prefix userReg stays unset and the launch options decide alone.
        if (!found.prefix.empty()) {
            facts.userRegPath = found.prefix / "user.reg";
            facts.userReg = readUserReg(facts.userRegPath);
        }
        const ProtonVerdict verdict = judgeProton(facts);
        (verdict.loaded ? install.notes : install.problems).push_back(verdict.finding);
        return;
    }
}

}  // namespace companion
