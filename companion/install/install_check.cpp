/*
 * Checks a game folder for the game, the script host, an .asi loader, the plug-in and its
 * settings. checkInstall lists the folder once, and each plug-in subfolder once, into maps keyed
 * by lower-case name, and the helpers answer from those maps. Files are opened only for their
 * version or to tell a loader from another library. The helpers share one InstallReport and run in
 * a fixed order, because placing the plug-in depends on the loaders already found.
 */
#include "companion/install/install_check.h"

#include "companion/record_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string_view>
#include <system_error>

namespace companion {

namespace fs = std::filesystem;

// Only `name` is folded to lower case, so `lowerAscii` has to be lower case already: "RDR2.exe"
// matches "rdr2.exe", but nothing matches "RDR2.exe" given as the second argument. Letters outside
// ASCII are compared as they are.
bool isFileName(const std::filesystem::path::string_type& name, std::string_view lowerAscii) {
    if (name.size() != lowerAscii.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<decltype(c)>(c - 'A' + 'a');
        // Path characters are wide on Windows and narrow elsewhere, so both sides are brought to
        // the type of the name's characters before the comparison.
        if (c != static_cast<decltype(c)>(static_cast<unsigned char>(lowerAscii[i]))) return false;
    }
    return true;
}

// Returns the path with the name as the disk spells it, which matters where file names are
// case-sensitive. If several entries differ only in case, the first one listed wins.
std::optional<std::filesystem::path> entryNamed(const std::filesystem::path& folder,
                                                std::string_view lowerAscii) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from the loop's error, so an entry whose type cannot be read is passed over
        // without ending the search.
        std::error_code typeError;
        if (isFileName(entry->path().filename().native(), lowerAscii) &&
            entry->is_regular_file(typeError)) {
            return entry->path();
        }
    }
    return std::nullopt;
}

namespace {

// The entries of one folder that have one of the names we look for, keyed by that name (as we
// spell it: lower case). An entry whose type cannot be read is skipped.
struct Found {
    fs::path path;
    // Anything that is not a folder counts as a file for hasFile.
    bool isFolder;
};

// One pass over the folder serves all names. The keys are the views from `wanted`, so their
// characters must outlive the map; the callers pass literals and constants. A folder that cannot
// be listed gives an empty map.
std::map<std::string_view, Found> findNames(const fs::path& folder,
                                            const std::vector<std::string_view>& wanted) {
    std::map<std::string_view, Found> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path filename = entry->path().filename();
        const fs::path::string_type& name = filename.native();
        const auto match = std::find_if(wanted.begin(), wanted.end(), [&](std::string_view want) {
            return isFileName(name, want);
        });
        if (match == wanted.end()) continue;
        std::error_code statusError;
        const bool isFolder = entry->is_directory(statusError);
        if (statusError) continue;
        // emplace keeps an existing entry, so of two names that differ only in case the first one
        // listed stays.
        found.emplace(*match, Found{entry->path(), isFolder});
    }
    return found;
}

bool hasFile(const std::map<std::string_view, Found>& found, std::string_view name) {
    const auto it = found.find(name);
    return it != found.end() && !it->second.isFolder;
}

// Whether the file's first bytes hold ".asi", in ASCII or in UTF-16: the text every .asi loader
// carries to find the files it loads. The file is only read.
bool readMentionsAsiFiles(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string bytes(kLoaderBytesRead, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the limit fills only part of the buffer; the rest is cut off so that
    // only bytes of the file are searched.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    using namespace std::string_view_literals;
    // The sv suffix keeps the nulls inside the UTF-16 text. As a plain C string it would end at
    // the first null, and the search would be for a lone ".".
    return bytes.find(".asi"sv) != std::string::npos ||
           bytes.find(".\0a\0s\0i\0"sv) != std::string::npos;
}

// The same, kept for each file until its size or time changes: a watch or the settings window
// looks every two seconds, and a loader is megabytes to read. The window looks on its worker
// and on its own thread (a folder switch, Install, Copy for a help request), so the record is
// behind a lock; the file is read outside it.
bool mentionsAsiFiles(const fs::path& file) {
    struct Seen {
        std::uintmax_t size;
        fs::file_time_type time;
        bool mentions;
    };
    // One lock and one record serve all callers and threads for as long as the program runs.
    static RecordLock lock;
    static std::map<fs::path, Seen> seen;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    // Without a size and a time there is nothing to tell a changed file by, so it is read afresh
    // and not recorded.
    if (error) return readMentionsAsiFiles(file);
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error) return readMentionsAsiFiles(file);
    {
        const Held held(lock);
        const auto known = seen.find(file);
        if (known != seen.end() && known->second.size == size && known->second.time == time) {
            return known->second.mentions;
        }
    }
    const bool mentions = readMentionsAsiFiles(file);
    // Two threads may both have missed the record and read the same file; each then stores its own
    // answer, and the later one stays.
    const Held held(lock);
    // The test comes before the insertion, so the record reaches 65 entries at most: the next
    // store empties it and starts again with one.
    if (seen.size() > 64) seen.clear();  // folders come and go; the record stays small
    seen[file] = Seen{size, time, mentions};
    return mentions;
}

// Names of system libraries that general-purpose .asi loaders take; dinput8.dll is also the one
// that comes with ScriptHookRDR2.
constexpr std::string_view kLoaderNames[] = {"dinput8.dll", "version.dll", "winmm.dll",
                                             "dsound.dll", "dxgi.dll"};

// The folders general-purpose loaders also load .asi files from.
constexpr std::string_view kPluginFolders[] = {"scripts", "plugins"};

// Must run before placePlugin, which reads the loaders. They are added in the order of
// kLoaderNames, so dinput8.dll is first whenever it is there.
void findLoaders(const std::map<std::string_view, Found>& found, InstallReport& report) {
    for (std::string_view name : kLoaderNames) {
        if (!hasFile(found, name)) continue;
        // dinput8.dll is taken by its name alone. Another library has to mention .asi files: a
        // dxgi.dll that does not is left out of the loaders and only gets a note.
        if (name == "dinput8.dll" || mentionsAsiFiles(found.at(name).path)) {
            report.loaders.emplace_back(name);
        } else {
            report.notes.push_back(
                finding(msg::loader_not_asi_loader, {{"file", std::string(name)}}));
        }
    }
    report.asiLoader = !report.loaders.empty();
    for (const std::string& loader : report.loaders) {
        if (loader == "dinput8.dll") continue;
        report.notes.push_back(finding(msg::loader_general_purpose, {{"file", loader}}));
    }
}

// Tells whether .asi files in a subfolder can be loaded too, which dinput8.dll alone does not
// count for.
bool hasGeneralPurposeLoader(const InstallReport& report) {
    return std::any_of(report.loaders.begin(), report.loaders.end(),
                       [](const std::string& loader) { return loader != "dinput8.dll"; });
}

// Called once no dwindler.asi was found, to give the likeliest reason. Only one finding comes
// back, and the .dll name goes before the .txt one.
Finding pluginProblem(const std::map<std::string_view, Found>& found) {
    if (hasFile(found, "dwindler.dll")) return finding(msg::plugin_named_dll);
    if (hasFile(found, "dwindler.asi.txt")) return finding(msg::plugin_saved_as_text);
    return finding(msg::plugin_missing);
}

// The game folder goes before the subfolders, and the first copy found ends the search. The map is
// sorted by name, so "plugins" is looked at before "scripts".
void placePlugin(const std::map<std::string_view, Found>& found,
                 const std::map<std::string_view, std::map<std::string_view, Found>>& subfolders,
                 InstallReport& report) {
    if (hasFile(found, "dwindler.asi")) {
        report.plugin = true;
        report.pluginVersion = readFileVersion(found.at("dwindler.asi").path);
        return;
    }
    for (const auto& [folder, inside] : subfolders) {
        if (!hasFile(inside, "dwindler.asi")) continue;
        report.plugin = true;
        report.pluginFolder = folder;
        report.pluginVersion = readFileVersion(inside.at("dwindler.asi").path);
        if (hasGeneralPurposeLoader(report)) {
            // back() is a general-purpose loader here: dinput8.dll can only be first, and at least
            // one other is in the list. With dinput8.dll and version.dll the note names
            // version.dll.
            report.notes.push_back(
                finding(msg::plugin_in_subfolder_loaded,
                        {{"folder", std::string(folder)}, {"loader", report.loaders.back()}}));
        } else {
            report.problems.push_back(
                finding(msg::plugin_in_subfolder, {{"folder", std::string(folder)}}));
        }
        return;
    }
    report.problems.push_back(pluginProblem(found));
}

// The settings file as Notepad leaves it when file-name extensions are hidden.
constexpr std::string_view kNotepadNames[] = {"dwindler.ini.txt", "dwindler.txt"};
// Runs parallel to kNotepadNames: the same index must mean the same file, here spelled for a
// person.
constexpr std::string_view kNotepadShown[] = {"Dwindler.ini.txt", "Dwindler.txt"};

void placeSettings(const std::map<std::string_view, Found>& found,
                   const std::map<std::string_view, std::map<std::string_view, Found>>& subfolders,
                   InstallReport& report) {
    const bool inGameFolder = hasFile(found, "dwindler.ini");
    for (const auto& [folder, inside] : subfolders) {
        if (!hasFile(inside, "dwindler.ini")) continue;
        // Each subfolder's copy is a problem of its own: a second copy when the game folder has
        // the file, a misplaced one when it has not.
        report.problems.push_back(
            finding(inGameFolder ? msg::settings_second_copy : msg::settings_in_subfolder,
                    {{"folder", std::string(folder)}}));
    }
    for (std::size_t i = 0; i < std::size(kNotepadNames); ++i) {
        if (hasFile(found, kNotepadNames[i])) report.notepadFiles.emplace_back(kNotepadShown[i]);
    }
    if (report.notepadFiles.empty()) return;
    // All the names found stay in notepadFiles, but the finding tells only the first, so
    // dwindler.ini.txt goes before dwindler.txt.
    const std::string& notepad = report.notepadFiles.front();
    // Beside a proper dwindler.ini the misnamed file is only worth a note; without one it is a
    // problem.
    if (inGameFolder) {
        report.notes.push_back(finding(msg::settings_notepad_beside, {{"file", notepad}}));
        return;
    }
    report.problems.push_back(finding(msg::settings_notepad_name, {{"file", notepad}}));
}

}  // namespace

InstallReport checkInstall(const std::filesystem::path& folder) {
    // A name has to be in this list to be found at all: hasFile answers false for a name that was
    // never asked for. Names are written in lower case, as isFileName needs.
    std::vector<std::string_view> wanted = {"rdr2.exe",     "scripthookrdr2.dll", "dwindler.asi",
                                            "dwindler.dll", "dwindler.asi.txt",   "dwindler.ini"};
    wanted.insert(wanted.end(), std::begin(kLoaderNames), std::end(kLoaderNames));
    wanted.insert(wanted.end(), std::begin(kPluginFolders), std::end(kPluginFolders));
    wanted.insert(wanted.end(), std::begin(kNotepadNames), std::end(kNotepadNames));
    const auto found = findNames(folder, wanted);

    std::map<std::string_view, std::map<std::string_view, Found>> subfolders;
    for (std::string_view name : kPluginFolders) {
        const auto it = found.find(name);
        // A plain file called "scripts" or "plugins" is not looked into, and the search goes no
        // deeper than this one level.
        if (it == found.end() || !it->second.isFolder) continue;
        subfolders.emplace(name, findNames(it->second.path, {"dwindler.asi", "dwindler.ini"}));
    }

    InstallReport report;
    report.checked = true;
    report.game = hasFile(found, "rdr2.exe");
    report.scriptHost = hasFile(found, "scripthookrdr2.dll");
    findLoaders(found, report);
    // The version is read only after hasFile has said yes, because at() throws for a name that is
    // not in the map.
    if (report.game) report.gameVersion = readFileVersion(found.at("rdr2.exe").path);
    if (report.scriptHost) {
        report.scriptHostVersion = readFileVersion(found.at("scripthookrdr2.dll").path);
    }
    if (report.asiLoader)
        report.loaderVersion = readFileVersion(found.at(report.loaders.front()).path);

    // Problems are added in the order game, script host, loader, plug-in, settings, and the report
    // keeps that order.
    if (!report.game) {
        report.problems.push_back(finding(msg::game_not_here));
    }
    if (!report.scriptHost) {
        report.problems.push_back(finding(msg::script_host_missing));
    }
    if (!report.asiLoader) {
        report.problems.push_back(finding(msg::loader_missing));
    }
    placePlugin(found, subfolders, report);
    placeSettings(found, subfolders, report);
    return report;
}

}  // namespace companion
