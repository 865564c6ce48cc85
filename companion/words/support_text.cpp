#include "companion/words/support_text.h"

#include <cstdlib>
#include <system_error>

#include "companion/install/game_find.h"
#include "companion/paths.h"
#include "companion/settings/verdict.h"
#include "companion/utf8_character.h"

#ifdef _WIN32
#include "companion/running/wine.h"
#endif

namespace companion {

namespace fs = std::filesystem;

namespace {

// A letter as Windows compares file names, without regard to case, for the scripts account names
// are written in: Latin (with its accented letters), Greek and Cyrillic; '/' as '\'.
char32_t folded(char32_t c) {
    if (c == '/') return '\\';
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
        return c + 0x20;
    }
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    // Latin Extended-A pairs its capitals and small letters, one after the other.
    if (c >= 0x100 && c <= 0x17E && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x178) {
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == (oddCapitals ? 1u : 0u)) ? c + 1 : c;
    }
    return c;
}

// Whether `c` may go on an account's folder name written in ASCII: then the text names another
// folder (C:\Users\Alice2), not the profile. Anything else ends the name: punctuation, a line
// end, or a letter of another script, such as the Korean particle after a folder.
bool continuesName(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           c == '-';
}

// The length of the profile's spelling in `text` at `at`, or 0 when it is not there.
std::size_t profileAt(const std::string& text, std::size_t at, const std::string& profile) {
    std::size_t i = at;
    for (std::size_t p = 0; p < profile.size();) {
        if (i >= text.size()) return 0;
        const Utf8Character mine = utf8CharacterAt(profile, p);
        const Utf8Character theirs = utf8CharacterAt(text, i);
        if (folded(mine.code) != folded(theirs.code)) return 0;
        p += mine.length;
        i += theirs.length;
    }
    if (i < text.size() && continuesName(utf8CharacterAt(text, i).code)) return 0;
    return i - at;
}

}  // namespace

std::string withProfileHidden(const std::string& text, const std::string& profile,
                              const std::string& shownAs) {
    std::string trimmed = profile;
    while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) {
        trimmed.pop_back();
    }
    // A profile of a drive's root or nothing would hide every path.
    if (trimmed.size() < 4) return text;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = profileAt(text, at, trimmed)) {
            out += shownAs;
            at += length;
        } else {
            const std::size_t step = utf8CharacterAt(text, at).length;
            out.append(text, at, step);
            at += step;
        }
    }
    return out;
}

namespace {

// The install found that is the game folder, or null when the list does not hold it.
const FoundInstall* listedGameFolder(const SupportFacts& facts) {
    if (facts.gameFolder.empty()) return nullptr;
    const fs::path folder(std::u8string(facts.gameFolder.begin(), facts.gameFolder.end()));
    for (const FoundInstall& found : facts.installs) {
        if (pathText(found.install.folder) == facts.gameFolder ||
            sameFile(found.install.folder, folder)) {
            return &found;
        }
    }
    return nullptr;
}

}  // namespace

std::string supportText(const SupportFacts& facts) {
    const InstallReport& here = facts.report.around.install;
    const FoundInstall* listed = listedGameFolder(facts);
    // The report shows the game folder's versions, with the sentence on a game update: the list
    // of installs leaves them out.
    ShownElsewhere elsewhere;
    if (!versionsText(here).empty()) {
        elsewhere.versionsOf = listed ? pathText(listed->install.folder) : "";
        elsewhere.scriptHostAfterUpdate = here.game && here.scriptHost;
    }
    std::string out = say(msg::support_heading, {{"tool", facts.tool}}) + "\n";
    out += say(facts.wine ? msg::support_wine_yes : msg::support_wine_no) + "\n";
    out += installsAsText(facts.installs, elsewhere);
    if (facts.gameFolder.empty()) {
        out += say(msg::support_no_game_folder) + "\n";
    } else {
        out += say(msg::support_game_folder, {{"folder", facts.gameFolder}}) + "\n";
        // The list names the loaders of a folder it holds.
        if (!listed && !here.loaders.empty()) {
            out += say(msg::support_loaders, {{"loaders", joined(here.loaders)}}) + "\n";
        }
    }
    out += reportAsText(facts.report);
    return out;
}

namespace {

// The facts of this system but the settings: the installs found, and Wine or not.
SupportFacts factsAround(const std::string& tool, std::vector<FoundInstall> installs) {
    SupportFacts facts;
    facts.tool = tool;
#ifdef _WIN32
    facts.wine = isRunningUnderWine();
#endif
    facts.installs = std::move(installs);
    return facts;
}

// What the plug-in reads from `settings`, with `folder` looked at around it.
SettingsReport reportOn(const fs::path& settings, const std::optional<fs::path>& folder) {
    std::error_code error;
    fs::path file = fs::absolute(settings, error);
    if (error) file = settings;
    const std::string shown = pathText(file);
    // The lookup's code page; it may lack a letter of the name.
    const std::string lookup = codePageName(file).value_or(shown);
    return reportNow(lookup.c_str(), shown, folder ? lookAroundFolder(*folder) : Surroundings{});
}

}  // namespace

SupportFacts supportFactsFor(const fs::path& settings, const std::optional<fs::path>& folder,
                             const std::string& tool) {
    SupportFacts facts = factsAround(tool, withPieces(findInstallsHere()));
    if (folder && holdsGame(*folder)) facts.gameFolder = pathText(*folder);
    facts.report = reportOn(settings, folder);
    return facts;
}

SupportFacts supportFactsHere(const fs::path& current, const std::string& tool) {
    SupportFacts facts = factsAround(tool, withPieces(findInstallsHere()));
    fs::path folder;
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
    facts.report = reportOn(folder / "Dwindler.ini", folder);
    return facts;
}

std::vector<HiddenFolder> foldersToHide(const std::string& profile, const std::string& userName,
                                        bool wine) {
    std::vector<HiddenFolder> hidden;
#ifdef _WIN32
    hidden.push_back({profile, "%USERPROFILE%"});
#else
    hidden.push_back({profile, "~"});
#endif
    // Under Wine or Proton the profile is C:\users\NAME, but the game and Steam are under the
    // Linux home folder, which Windows programs see as Z:\home\NAME and /home/NAME.
    if (wine && !userName.empty()) {
        hidden.push_back({"Z:\\home\\" + userName, "~"});
        hidden.push_back({"/home/" + userName, "~"});
    }
    return hidden;
}

std::string withFoldersHidden(std::string text, const std::vector<HiddenFolder>& folders) {
    for (const HiddenFolder& folder : folders) {
        text = withProfileHidden(text, folder.folder, folder.shownAs);
    }
    return text;
}

std::string supportTextHere(const SupportFacts& facts) {
#ifdef _WIN32
    // The wide variables: an account name may have letters the ANSI code page lacks.
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    const wchar_t* userName = _wgetenv(L"USERNAME");
    const std::vector<HiddenFolder> hidden =
        foldersToHide(profile ? pathText(fs::path(profile)) : "",
                      userName ? pathText(fs::path(userName)) : "", isRunningUnderWine());
#else
    const char* home = std::getenv("HOME");
    const std::vector<HiddenFolder> hidden = foldersToHide(home ? home : "", "", false);
#endif
    return withFoldersHidden(supportText(facts), hidden);
}

}  // namespace companion
