/*
 * Turns a settings report, or a list of found installs, into text for a person or JSON for a
 * program. The text side takes its sentences from the message catalogue and leaves out sections
 * that have nothing to say. The JSON side appends to a string by hand, so commas, braces and
 * escaping are kept right here, with jsonString as the one place that escapes. Both sides share
 * the version helpers, where an empty text means that no version is known.
 */
#include "companion/words/report_output.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "companion/utf8_character.h"
#include "companion/words/text_width.h"

namespace companion {

namespace {

// These names go into the JSON as the status of a key, so programs that read the output depend on
// their spelling. The return after the switch covers a value outside the enumeration.
const char* statusName(ScaleStatus status) {
    switch (status) {
        case ScaleStatus::Ok:
            return "ok";
        case ScaleStatus::Missing:
            return "missing";
        case ScaleStatus::Empty:
            return "empty";
        case ScaleStatus::NotANumber:
            return "not a number";
        case ScaleStatus::OutOfRange:
            return "out of range";
    }
    return "?";
}

// The field is a pointer to a member of Settings, so one index picks both the key and its value.
// The index must be below the size of kScaleKeys; callers pass positions in report.scales, which
// has the same order.
float fieldValue(const Settings& s, std::size_t index) { return s.*kScaleKeys[index].field; }

std::string bitsOf(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", std::bit_cast<std::uint32_t>(value));
    return text;
}

// A JSON string from UTF-8 text, which every text of the reports is (a name the system gave in
// UTF-16 or in its code page is converted before; a name Linux holds and a settings file's text
// are taken as they are): each character as itself in ASCII, as \uXXXX (a surrogate pair beyond
// the BMP) otherwise. A byte that starts no valid character (which the text report shows as
// \xNN) is U+FFFD, and the text goes on at the next byte.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Writes four hexadecimal digits, so the unit must not exceed 0xFFFF; larger code points are
    // split in two before they come here.
    auto escape = [&out](unsigned unit) {
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", unit);
        out += escaped;
    };
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Character character = utf8CharacterAt(text, i);
        // The replacement comes first because an invalid byte's code lies above 0x10FFFF and would
        // otherwise reach the surrogate branch. As 0xFFFD it falls through to the last branch.
        const unsigned code = character.valid() ? character.code : 0xFFFD;
        if (code == '"' || code == '\\') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code >= 0x20 && code < 0x7F) {
            out += static_cast<char>(code);
        } else if (code >= 0x10000) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            escape(code);
        }
        i += character.length;
    }
    return out + "\"";
}

// [{"code":"...","text":"..."}, ...]: the findings, each with its machine code.
std::string jsonFindings(const std::vector<Finding>& findings) {
    std::string out = "[";
    for (const Finding& each : findings) {
        // A length above one means that something already follows the opening bracket, so a comma
        // is due. An empty list stays [].
        if (out.size() > 1) out += ',';
        out += "{\"code\":" + jsonString(each.code) + ",\"text\":" + jsonString(each.text) + "}";
    }
    return out + "]";
}

// ["dinput8.dll", ...]: texts in UTF-8, such as the loaders or what an edit repaired.
std::string jsonArray(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        if (out.size() > 1) out += ',';
        out += jsonString(text);
    }
    return out + "]";
}

// JSON has no literal for infinity or NaN, so those are written as strings, "inf" or "nan", and a
// reader must expect either type.
std::string jsonNumber(float value) {
    const std::string text = shortestDecimal(value);
    return std::isfinite(value) ? text : jsonString(text);
}

// A piece's version for the JSON: its text, or null when the piece is missing or told none.
std::string versionJson(bool present, const FileVersion& version) {
    const std::string text = present ? versionText(version) : "";
    return text.empty() ? "null" : jsonString(text);
}

// "Wine prefix: ..." and "Proton build: ...", for an install that Steam for Linux runs; else
// none.
std::vector<std::string> protonLines(const GameInstall& install) {
    const auto& stores = install.stores;
    if (std::find(stores.begin(), stores.end(), Store::SteamLinux) == stores.end()) return {};
    // Two lines in either case: an empty prefix and an unset Proton build each have a sentence of
    // their own.
    return {install.prefix.empty() ? say(msg::find_no_prefix_yet)
                                   : say(msg::find_prefix, {{"prefix", pathText(install.prefix)}}),
            install.proton ? say(msg::find_proton_build, {{"proton", *install.proton}})
                           : say(msg::find_proton_steam_default)};
}

// "script host: here", ".asi loader: dinput8.dll", "Dwindler.asi: missing": a line each.
std::vector<std::string> pieceLines(const InstallReport& pieces) {
    return {say(pieces.scriptHost ? msg::find_host_here : msg::find_host_missing),
            pieces.loaders.empty() ? say(msg::find_loader_missing)
                                   : say(msg::find_loader, {{"loader", joined(pieces.loaders)}}),
            say(pieces.plugin ? msg::find_plugin_here : msg::find_plugin_missing)};
}

// Depends on found and not on the text, so a key that is present but empty is still shown as read,
// and a default text is not shown as if the file held it.
std::string readText(const KeyReading& reading) {
    return reading.found ? say(msg::table_read, {{"text", quotedText(reading.text)}})
                         : say(msg::table_not_in_file);
}

}  // namespace

// "PedScaleMale=0.6, Enabled=false", with the list separator of the language in use.
std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    const std::string separator = say(msg::list_separator);
    // The separator depends on whether there is any output yet, not on the position, so empty
    // texts at the front leave no separator behind them.
    for (const std::string& text : texts) out += (out.empty() ? "" : separator) + text;
    return out;
}

std::string editAsText(const std::string& file, const EditSummary& edit) {
    std::string out;
    // Created is tested first because changed is true by default and would otherwise hide that the
    // file is new.
    const msg::Id said = edit.created   ? msg::edit_created
                         : edit.changed ? msg::edit_written
                                        : msg::edit_unchanged;
    out = say(said, {{"file", file}, {"values", joined(edit.set)}}) + "\n";
    for (const std::string& repair : edit.repairs) out += "  - " + repair + "\n";
    return out;
}

// The version number wins over the build date. The empty result when neither is known is what
// versionsText and versionJson test for, so it must not become a sentence.
std::string versionText(const FileVersion& version) {
    if (version.version) return version.numberText();
    if (version.builtAt) return say(msg::version_built, {{"date", version.builtDate()}});
    return {};
}

std::string versionsText(const InstallReport& pieces) {
    // Pieces that are absent are skipped, and a present one without a version is listed as
    // unknown. If no piece has a version, the whole list is dropped, so that callers can leave out
    // the line: a game with a number and a plug-in without one are both listed, but two unknowns
    // give nothing.
    std::string out;
    bool told = false;
    auto add = [&](bool present, const std::string& name, const FileVersion& version) {
        if (!present) return;
        const std::string text = versionText(version);
        told = told || !text.empty();
        out += (out.empty() ? "" : ", ") + name + " " +
               (text.empty() ? say(msg::version_unknown) : text);
    };
    add(pieces.game, "RDR2.exe", pieces.gameVersion);
    add(pieces.scriptHost, "ScriptHookRDR2.dll", pieces.scriptHostVersion);
    // Calling front on an empty list is undefined, hence the test. With several loaders only the
    // first is named here, with the one loader version the report holds.
    add(pieces.asiLoader, pieces.loaders.empty() ? "" : pieces.loaders.front(),
        pieces.loaderVersion);
    add(pieces.plugin, "Dwindler.asi", pieces.pluginVersion);
    return told ? out : "";
}

// Each part appears only when it has content, so reports that were never filled in add no text.
// The JSON differs here: it says outright that a check was not made.
std::string surroundingsAsText(const InstallReport& install, const GameReport& game) {
    std::string out;
    if (const std::string versions = versionsText(install); !versions.empty()) {
        out += say(msg::heading_versions, {{"versions", versions}}) + "\n";
        if (install.game && install.scriptHost) {
            out += "  - " + say(msg::script_host_after_update) + "\n";
        }
    }
    // What to fix, then apart from it what was found and works.
    if (!install.problems.empty()) {
        out += say(msg::heading_install) + "\n";
        for (const Finding& problem : install.problems) out += "  - " + problem.text + "\n";
    }
    if (!install.notes.empty()) {
        out += say(msg::heading_notes) + "\n";
        for (const Finding& note : install.notes) out += "  - " + note.text + "\n";
    }
    if (game.checked) {
        out += say(msg::heading_running_game) + "\n";
        // A game that is not running has only its summary to show; a running one is told through
        // the verdict of each process below.
        if (!game.running) out += "  - " + game.summary + "\n";
        for (const GameProcessReport& process : game.processes) {
            out += "  - " + process.verdict.text + "\n";
        }
    }
    return out;
}

// Each row pairs the value in use, from report.result, with the text found in the file. The two
// can differ: when one scale is missing the report falls back, so a row may show another value
// beside a text of 0.6 that reads well by itself.
std::string reportAsText(const SettingsReport& report) {
    std::string out = report.edit.made ? editAsText(report.shownPath, report.edit) : "";
    out += say(msg::heading_settings_file, {{"file", report.shownPath}}) + "\n";
    out += say(report.fallback ? msg::uses_fallback : msg::uses_file) + "\n";
    out += "  " + padded(report.enabled.key, 17) +
           padded(say(report.result.enabled ? msg::table_on : msg::table_off), 14) +
           readText(report.enabled) + "\n";
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        const ScaleReading& scale = report.scales[i];
        out += "  " + padded(scale.reading.key, 17) +
               padded(shortestDecimal(fieldValue(report.result, i)), 14) + readText(scale.reading) +
               "\n";
    }
    if (!report.diagnosis.empty()) {
        out += say(msg::heading_diagnosis) + "\n";
        for (const Finding& note : report.diagnosis) out += "  - " + note.text + "\n";
    }
    out += surroundingsAsText(report.around.install, report.around.game);
    // Install notes do not count as problems, so this line can follow a list of notes. It looks at
    // the diagnosis, the install problems and whether the running game needs action.
    if (noProblems(report)) out += say(msg::no_problems) + "\n";
    return out;
}

// The repairs --fix would make, each with its code, line, the line's text before and after
// (UTF-8, as the player wrote it) and whether it is certain.
std::string jsonRepairs(const std::vector<Repair>& repairs) {
    std::string out = "[";
    for (const Repair& repair : repairs) {
        out += out.size() > 1 ? ",{" : "{";
        out += "\"code\":" + jsonString(repair.code);
        out += ",\"line\":" + std::to_string(repair.line);
        out += ",\"before\":" + jsonString(repair.before);
        out += ",\"after\":" + jsonString(repair.after);
        // The std::string is needed because two character pointers cannot be added.
        out += std::string(",\"certain\":") + (repair.certain ? "true" : "false");
        out += "}";
    }
    return out + "]";
}

std::string reportAsJson(const SettingsReport& report) {
    // Built by appending, member by member: `"name":value`, with the separating comma.
    std::string out = "{";
    // The last character decides the comma: right after an opening brace there is none. Passing
    // "{" as the value opens an object, the following calls fill it, and the caller must append
    // the closing brace. So "values" opens, "enabled" follows without a comma, and "keys", after
    // the closing brace, gets one. The value must already be valid JSON, as only the name is
    // escaped here.
    auto member = [&out](const std::string& name, const std::string& value) {
        if (out.back() != '{') out += ',';
        out += jsonString(name);
        out += ':';
        out += value;
    };
    auto boolean = [](bool value) { return std::string(value ? "true" : "false"); };
    auto scaleValue = [](float value) {
        return "{\"value\":" + jsonNumber(value) + ",\"bits\":\"" + bitsOf(value) + "\"}";
    };

    member("file", jsonString(report.shownPath));
    member("fileFound", boolean(report.fileFound));
    member("source", jsonString(report.fallback ? "fallback" : "file"));
    // The values in use, under the field names of the settings. The "keys" object below has
    // instead what the file gave, under the key names written in it.
    member("values", "{");
    member("enabled", boolean(report.result.enabled));
    for (std::size_t i = 0; i < report.scales.size(); ++i) {
        member(kScaleKeys[i].fieldName, scaleValue(fieldValue(report.result, i)));
    }
    out += '}';

    member("keys", "{");
    member(report.enabled.key, "{");
    member("found", boolean(report.enabled.found));
    // When the key is not found this is the lookup's default, which checkSettings sets to "TRUE",
    // so the text means little without "found" beside it.
    member("text", jsonString(report.enabled.text));
    out += '}';
    for (const ScaleReading& scale : report.scales) {
        member(scale.reading.key, "{");
        member("found", boolean(scale.reading.found));
        member("text", jsonString(scale.reading.text));
        member("status", jsonString(statusName(scale.status)));
        out += '}';
    }
    out += '}';

    member("diagnosis", jsonFindings(report.diagnosis));
    member("repairs", jsonRepairs(report.repairs));

    const InstallReport& install = report.around.install;
    member("install", "{");
    member("checked", boolean(install.checked));
    // Without a check the members are left out, so that false is not taken to mean that a piece is
    // missing.
    if (install.checked) {
        member("game", boolean(install.game));
        member("scriptHost", boolean(install.scriptHost));
        member("asiLoader", boolean(install.asiLoader));
        member("plugin", boolean(install.plugin));
        member("problems", jsonFindings(install.problems));
        member("loaders", jsonArray(install.loaders));
        member("pluginFolder", jsonString(install.pluginFolder));
        member("notes", jsonFindings(install.notes));
        member("versions", "{");
        member("game", versionJson(install.game, install.gameVersion));
        member("scriptHost", versionJson(install.scriptHost, install.scriptHostVersion));
        member("loader", versionJson(install.asiLoader, install.loaderVersion));
        member("plugin", versionJson(install.plugin, install.pluginVersion));
        // Closes "versions"; the brace after the condition closes "install" whether or not the
        // check was made.
        out += '}';
    }
    out += '}';

    const GameReport& game = report.around.game;
    member("game", "{");
    member("checked", boolean(game.checked));
    member("running", boolean(game.running));
    // Built apart from the main string because the comma rule of member knows only opening braces:
    // the first element after a bracket would get a comma.
    std::string processes = "[";
    for (const GameProcessReport& process : game.processes) {
        // An unset text becomes null, which keeps it distinct from one that is set but empty.
        auto optional = [&](const std::optional<std::string>& text) {
            return text ? jsonString(*text) : std::string("null");
        };
        processes += processes.size() > 1 ? ",{" : "{";
        processes += "\"pid\":" + std::to_string(process.pid);
        processes += ",\"folder\":" + jsonString(process.folder);
        processes += ",\"thisFolder\":" + boolean(process.thisFolder);
        processes += ",\"readable\":" + boolean(process.readable);
        processes += ",\"scriptHost\":" + boolean(process.scriptHost);
        processes += ",\"loader\":" + optional(process.loader);
        processes += ",\"loaderFolder\":" + optional(process.loaderFolder);
        processes += ",\"plugin\":" + boolean(process.plugin);
        processes += ",\"pluginPath\":" + optional(process.pluginPath);
        processes += ",\"pluginNewerThanGame\":" + boolean(process.pluginNewerThanGame);
        processes += ",\"verdict\":{\"code\":" + jsonString(process.verdict.code) +
                     ",\"text\":" + jsonString(process.verdict.text) + "}";
        processes += "}";
    }
    member("processes", processes + "]");
    out += '}';
    // The member exists only after an edit, so a reader takes its absence to mean that the file
    // was only read.
    if (report.edit.made) {
        member("edit", "{");
        member("created", boolean(report.edit.created));
        member("changed", boolean(report.edit.changed));
        member("set", jsonArray(report.edit.set));
        member("repairs", jsonArray(report.edit.repairs));
        out += '}';
    }
    out += "}\n";
    return out;
}

namespace {

// The versions the list shows for an install: none where the text shows them elsewhere.
std::string versionsShown(const FoundInstall& found, const ShownElsewhere& elsewhere) {
    const std::string folder = pathText(found.install.folder);
    // Folders are compared in the form pathText gives, so versionsOf must hold that same form. An
    // empty versionsOf means that no install is shown elsewhere, and it must not match a folder.
    if (!elsewhere.versionsOf.empty() && folder == elsewhere.versionsOf) return "";
    return versionsText(found.pieces);
}

}  // namespace

std::string installsAsText(const std::vector<FoundInstall>& installs,
                           const ShownElsewhere& elsewhere) {
    if (installs.empty()) {
        return say(msg::find_none) + "\n";
    }
    std::string out = say(msg::find_heading) + "\n";
    for (const FoundInstall& found : installs) {
        const InstallReport& pieces = found.pieces;
        out += "  - " + installText(found.install) + "\n";
        for (const std::string& line : pieceLines(pieces)) out += "    " + line + "\n";
        const std::string versions = versionsShown(found, elsewhere);
        if (!versions.empty()) {
            out += "    " + say(msg::find_versions, {{"versions", versions}}) + "\n";
        }
        for (const std::string& line : protonLines(found.install)) out += "    " + line + "\n";
    }
    // The advice on the script host is said once below the list, not per install. It needs an
    // install that has the script host and whose versions are printed here, and it is dropped when
    // the surrounding text has already given it.
    const bool hostVersionShown =
        std::any_of(installs.begin(), installs.end(), [&](const FoundInstall& found) {
            return found.pieces.scriptHost && !versionsShown(found, elsewhere).empty();
        });
    if (hostVersionShown && !elsewhere.scriptHostAfterUpdate) {
        out += say(msg::script_host_after_update) + "\n";
    }
    return out;
}

// Each install has the same members whatever was found, with null for what is unknown, so a reader
// need not test for missing names. No installs gives an empty array.
std::string installsAsJson(const std::vector<FoundInstall>& installs) {
    std::string out = "{\"installs\":[";
    for (std::size_t i = 0; i < installs.size(); ++i) {
        const FoundInstall& found = installs[i];
        const InstallReport& pieces = found.pieces;
        if (i > 0) out += ',';
        out += "{\"folder\":" + jsonString(pathText(found.install.folder)) + ",\"stores\":[";
        for (std::size_t s = 0; s < found.install.stores.size(); ++s) {
            // The store key is put between quotes without going through jsonString, so storeKey
            // must return text that needs no escaping.
            out += (s > 0 ? ",\"" : "\"") + std::string(storeKey(found.install.stores[s])) + "\"";
        }
        out += "],\"gameVersion\":" + versionJson(pieces.game, pieces.gameVersion);
        out += std::string(",\"scriptHost\":{\"present\":") +
               (pieces.scriptHost ? "true" : "false") +
               ",\"version\":" + versionJson(pieces.scriptHost, pieces.scriptHostVersion) + "}";
        // Presence is taken from the list of loaders, which also guards the call to front, so
        // versionJson is told that the piece is there. Its version may still be null beside the
        // name.
        out += ",\"loader\":" +
               (pieces.loaders.empty()
                    ? std::string("null")
                    : "{\"name\":" + jsonString(pieces.loaders.front()) +
                          ",\"version\":" + versionJson(true, pieces.loaderVersion) + "}");
        out += std::string(",\"plugin\":{\"present\":") + (pieces.plugin ? "true" : "false") +
               ",\"version\":" + versionJson(pieces.plugin, pieces.pluginVersion) + "}";
        out += ",\"prefix\":" + (found.install.prefix.empty()
                                     ? std::string("null")
                                     : jsonString(pathText(found.install.prefix)));
        out +=
            ",\"proton\":" + (found.install.proton ? jsonString(*found.install.proton) : "null") +
            "}";
    }
    return out + "]}\n";
}

}  // namespace companion
