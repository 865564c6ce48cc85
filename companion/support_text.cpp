/*
 * Gathers what a player sends when asking for help and words it as one text with the user's
 * profile folder hidden. supportFactsHere collects the facts from the current folder or, failing
 * that, from the first install found, and supportText turns them into lines in the language in
 * use. supportTextHere hides the profile in the finished text, so the replacement also reaches
 * paths inside the installs list and the report.
 */
#include "companion/support_text.h"

#include <cstdlib>
#include <system_error>

#include "companion/game_find.h"
#include "companion/verdict.h"

#ifdef _WIN32
#include "companion/wine.h"
#endif

namespace companion {

namespace fs = std::filesystem;

namespace {

char folded(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c == '/' ? '\\' : c;
}

// The match must stop where a path component can end, so the profile `/home/a1` is not found in
// `/home/a12`. `at` must not lie beyond the text, as the subtraction is unsigned.
bool startsHere(const std::string& text, std::size_t at, const std::string& profile) {
    if (text.size() - at < profile.size()) return false;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (folded(text[at + i]) != folded(profile[i])) return false;
    }
    const std::size_t end = at + profile.size();
    return end == text.size() || text[end] == '\\' || text[end] == '/' || text[end] == '\n' ||
           text[end] == ' ' || text[end] == ':' || text[end] == ',' || text[end] == ';' ||
           text[end] == ')' || text[end] == '"' || text[end] == '.';
}

}  // namespace

std::string withProfileHidden(const std::string& text, const std::string& profile,
                              const std::string& shownAs) {
    std::string trimmed = profile;
    // A slash left at the end would make startsHere look for a separator one character too late:
    // `/home/me/` would not be found in `/home/me/x`.
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) {
        trimmed.pop_back();
    }
    // A profile of a drive's root or nothing would hide every path.
    if (trimmed.size() < 4) return text;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // The replacement is appended and not scanned again, so `shownAs` cannot itself be
        // matched.
        if (startsHere(text, at, trimmed)) {
            out += shownAs;
            at += trimmed.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string supportText(const SupportFacts& facts) {
    std::string out = say(msg::support_heading, {{"tool", facts.tool}}) + "\n";
    out += say(facts.wine ? msg::support_wine_yes : msg::support_wine_no) + "\n";
    out += installsAsText(facts.installs);
    if (facts.gameFolder.empty()) {
        out += say(msg::support_no_game_folder) + "\n";
    } else {
        out += say(msg::support_game_folder, {{"folder", facts.gameFolder}}) + "\n";
        if (!facts.report.around.install.loaders.empty()) {
            out += say(msg::support_loaders,
                       {{"loaders", joined(facts.report.around.install.loaders)}}) +
                   "\n";
        }
    }
    out += reportAsText(facts.report);
    return out;
}

SupportFacts supportFactsHere(const fs::path& current, const std::string& tool) {
    SupportFacts facts;
    facts.tool = tool;
#ifdef _WIN32
    facts.wine = isRunningUnderWine();
#endif
    facts.installs = withPieces(findInstallsHere());
    fs::path folder;
    // The current folder wins over the installs found, so a run from a game's own folder reports
    // on that game.
    if (holdsGame(current)) {
        folder = current;
    } else if (!facts.installs.empty()) {
        folder = facts.installs.front().install.folder;
    }
    if (folder.empty()) {
        facts.report = reportNow(nullptr, "Dwindler.ini", lookAround(false));
        return facts;
    }
    facts.gameFolder = pathText(folder);
    const fs::path settings = folder / "Dwindler.ini";
    const std::string shown = pathText(settings);
    std::string lookup;
    // string() can throw when the name has no narrow form; the shown path then stands in, so that
    // a report is still made.
    try {
        lookup = settings.string();  // the lookup's code page; it may lack a letter of the name
    } catch (const std::exception&) {
        lookup = shown;
    }
    facts.report = reportNow(lookup.c_str(), shown, lookAroundFolder(folder));
    return facts;
}

std::string supportTextHere(const SupportFacts& facts) {
#ifdef _WIN32
    // The wide variable: an account name may have letters the ANSI code page lacks.
    const wchar_t* wide = _wgetenv(L"USERPROFILE");
    // An unset variable gives an empty profile, for which withProfileHidden returns the text
    // unchanged.
    const std::string profile = wide ? pathText(fs::path(wide)) : "";
    const char* shownAs = "%USERPROFILE%";
#else
    const char* home = std::getenv("HOME");
    const std::string profile = home ? home : "";
    const char* shownAs = "~";
#endif
    return withProfileHidden(supportText(facts), profile, shownAs);
}

}  // namespace companion
