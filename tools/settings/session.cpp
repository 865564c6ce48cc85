#include "tools/settings/session.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <variant>

#include "companion/ascii.h"
#include "companion/settings/scale_reading.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

namespace settings_window {

namespace msg = companion::msg;
using companion::say;

// What the game makes of a file on the system the tools run on, and what the player meant by it.
struct FileReading {
    std::optional<std::string> bytes;
    std::string readHere;  // the bytes as this system's lookup reads them
    Settings inUse = kFallbackSettings;
    Settings meant = kFallbackSettings;
    std::vector<companion::Repair> repairs;
};

namespace {

bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameSettings(const Settings& a, const Settings& b) {
    if (a.enabled != b.enabled) return false;
    return std::all_of(std::begin(kScaleKeys), std::end(kScaleKeys), [&](const ScaleKey& scale) {
        return sameValue(a.*scale.field, b.*scale.field);
    });
}

// What the plug-in reads from these bytes here: under Wine and Proton a byte-order mark is
// skipped, on Windows it hides the section (bytesAsReadHere says which).
Settings readingHere(std::string_view readHere) { return companion::readingOfBytes(readHere); }

FileReading readingOf(const std::optional<std::string>& bytes) {
    FileReading file;
    file.bytes = bytes;
    if (!bytes) return file;
    file.readHere = std::string(companion::bytesAsReadHere(*bytes));
    file.inUse = readingHere(file.readHere);
    file.meant = companion::meantSettings(*bytes, file.inUse);
    file.repairs = companion::findRepairs(*bytes, file.inUse);
    return file;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The last line of a repaired text: the key's own, below a comment moved above it.
std::string lastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return "";
    const std::size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

std::string keyOfLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? "" : trimmed(line.substr(0, equals));
}

std::string valueOfLine(const std::string& line) {
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
}

// Whether a repair is about `key`: the key it names, or its repaired line's key.
bool isAbout(const companion::Repair& repair, const char* key) {
    std::string named = repair.key;
    if (named.empty()) named = keyOfLine(lastLine(repair.after));
    return !named.empty() && companion::equalsIgnoringAsciiCase(named, key);
}

const companion::Repair* repairOf(const FileReading& file, const char* key) {
    for (const companion::Repair& repair : file.repairs) {
        if (isAbout(repair, key)) return &repair;
    }
    return nullptr;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences) text = companion::sentences(text, sentence);
    return text;
}

// "line 3: PedScaleMale=0,7 → PedScaleMale=0.7", as the Repair dialog lists it.
std::string changeOf(const companion::Repair& repair, const std::string& after) {
    // A byte-order mark shows, as <BOM>.
    const std::string before = companion::visibleText(repair.before);
    if (repair.line == 0) return before + " \u2192 " + after;
    const std::string line = std::to_string(repair.line);
    if (repair.before.empty())
        return say(msg::repair_change_added, {{"line", line}, {"after", after}});
    if (after.empty()) {
        return say(msg::repair_change_removed, {{"line", line}, {"before", before}});
    }
    return say(msg::repair_change, {{"line", line}, {"before", before}, {"after", after}});
}

// The same on one line, for a row's note.
std::string flat(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// A row's note on a change of a line: one whole sentence for each kind of change, so that each
// language says the line in the case its verb takes ("изменит строку 4").
std::string changeNote(const companion::Repair& repair, const std::string& after) {
    const std::string before = flat(companion::visibleText(repair.before));
    // A repair of the file's name or place is about no key, so no row's note says it.
    const std::string line = std::to_string(repair.line);
    if (repair.before.empty())
        return say(msg::note_repair_change_added, {{"line", line}, {"after", flat(after)}});
    if (after.empty())
        return say(msg::note_repair_change_removed, {{"line", line}, {"before", before}});
    return say(msg::note_repair_change,
               {{"line", line}, {"before", before}, {"after", flat(after)}});
}

std::string optionText(const companion::Repair& repair, const companion::RepairOption& option) {
    if (option.after.empty()) {
        return say(msg::repair_option_removed, {{"line", std::to_string(repair.line)}});
    }
    if (option.alsoRemoves.empty()) return option.after;
    std::string lines;
    for (std::size_t line : option.alsoRemoves) {
        lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    }
    return say(msg::repair_option_removes, {{"after", option.after}, {"lines", lines}});
}

RepairItem itemOf(const companion::Repair& repair) {
    RepairItem item;
    item.certain = repair.certain;
    item.why = repair.description;
    if (repair.certain) {
        item.change = changeOf(repair, repair.after);
        return item;
    }
    // The line and its arrow, the options beside it.
    item.lead = trimmed(changeOf(repair, " "));
    for (const companion::RepairOption& option : repair.options) {
        item.options.push_back(optionText(repair, option));
    }
    return item;
}

std::string optionsOf(const companion::Repair& repair) {
    std::string options;
    for (const std::string& value : repair.optionValues) {
        options += (options.empty() ? "" : " / ") + value;
    }
    return options;
}

// The one line under a scale: what the file says and what Repair makes of it, or, while the
// file is read otherwise, the size the game uses until it is repaired.
std::string scaleNote(const FileReading& file, const ScaleKey& scale, float meant) {
    const companion::Repair* repair = repairOf(file, scale.key);
    const float now = file.inUse.*scale.field;
    if (!repair) {
        return sameValue(now, meant) ? "" : say(msg::note_not_yet, {{"now", scaleText(now)}});
    }
    const bool ownLine = !repair->before.empty() &&
                         companion::equalsIgnoringAsciiCase(keyOfLine(repair->before), scale.key);
    if (repair->before.empty() && repair->certain) {
        return say(msg::note_missing, {{"meant", scaleText(meant)}});
    }
    const std::string options = optionsOf(*repair);
    if (!ownLine || (!repair->certain && options.empty())) {
        return changeNote(*repair, repair->certain ? repair->after : "…");
    }
    const std::string text = quoted(valueOfLine(repair->before));
    const ScaleConversion reads = convertScale(
        companion::lookupInBytes(file.readHere, scale.key).value_or(valueOfLine(repair->before)));
    const bool number = reads.error == ScaleError::None;
    if (repair->certain) {
        return number ? say(msg::note_reads_as, {{"text", text},
                                                 {"value", scaleText(reads.value)},
                                                 {"meant", scaleText(meant)}})
                      : say(msg::note_unreadable, {{"text", text}, {"meant", scaleText(meant)}});
    }
    return number ? say(msg::note_choice_reads_as,
                        {{"text", text}, {"value", scaleText(reads.value)}, {"options", options}})
                  : say(msg::note_choice_unreadable, {{"text", text}, {"options", options}});
}

// The row's tooltip: the checker's whole diagnosis of the key, and what Repair does.
std::string scaleTip(const FileReading& file, const ScaleKey& scale) {
    const std::optional<std::string> text = companion::lookupInBytes(file.readHere, scale.key);
    std::string tip =
        !text ? companion::missingScaleSentence(scale.key)
              : joined(companion::textsOf(companion::diagnoseScaleText(scale.key, *text)));
    if (const companion::Repair* repair = repairOf(file, scale.key)) {
        const RepairItem item = itemOf(*repair);
        tip = companion::sentences(tip, item.why);
        tip += "\n" + (item.certain ? item.change : item.lead + " " + optionsOf(*repair));
    }
    return tip;
}

// A scale's row: the value the player meant, the file's own text where it already reads so.
ScaleRow rowFromFile(const FileReading& file, const ScaleKey& scale) {
    ScaleRow row;
    const float meant = file.meant.*scale.field;
    const std::optional<std::string> text = companion::lookupInBytes(file.readHere, scale.key);
    const ScaleConversion reads = convertScale(text.value_or(""));
    const bool asMeant = text && reads.error == ScaleError::None && sameValue(reads.value, meant) &&
                         !repairOf(file, scale.key);
    row.text = asMeant ? *text : scaleText(meant);
    row.value = meant;
    row.inForce = sameValue(file.inUse.*scale.field, meant);
    row.note = scaleNote(file, scale, meant);
    row.tip = scaleTip(file, scale);
    return row;
}

}  // namespace

std::string scaleText(float value) { return companion::shortestDecimal(value); }

Session::Session(FilePort& file) : file_(file) {}

void Session::open() {
    original_ = file_.read();
    takeFile(original_);
}

void Session::takeFile(const std::optional<std::string>& bytes) {
    showFile(bytes, pending_);
    previewRepairs();
}

void Session::showFile(const std::optional<std::string>& bytes,
                       const std::vector<companion::Setting>& keep) {
    seen_ = bytes;
    const FileReading file = readingOf(bytes);
    inUse_ = file.inUse;
    fileRepairs_ = file.repairs;
    takeFolderRepairs();
    auto kept = [&](const char* key) {
        return std::any_of(keep.begin(), keep.end(),
                           [&](const companion::Setting& s) { return s.isFor(key); });
    };
    if (!kept(kEnabledKey)) showEnabled(file);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (!kept(kScaleKeys[i].key)) view_.scales[i] = rowFromFile(file, kScaleKeys[i]);
    }
    if (!bytes) {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (!kept(kScaleKeys[i].key))
                view_.scales[i].text = scaleText(kScaleKeys[i].fallback());
        }
    }
    showBanner(file);
    ++fileRevision_;
    reviewVerdict();
}

// The box shows what the player meant; the note says what the file holds while the game reads
// it otherwise.
void Session::showEnabled(const FileReading& file) {
    view_.enabled = file.meant.enabled;
    view_.enabledInForce = file.meant.enabled == file.inUse.enabled;
    view_.enabledNote.clear();
    view_.enabledTip.clear();
    if (!file.bytes) return;
    const std::optional<std::string> text = companion::lookupInBytes(file.readHere, kEnabledKey);
    if (text && *text != "FALSE" && *text != "false") {
        view_.enabledTip = joined(companion::textsOf(
            companion::diagnoseEnabledText(*text, companion::fallsBack(file.readHere))));
    }
    // Enabled's line may take more than one repair (its comment moved above, then True made
    // TRUE): the tooltip lists each, and the note says what the last one writes.
    std::vector<const companion::Repair*> repairs;
    for (const companion::Repair& repair : file.repairs) {
        if (isAbout(repair, kEnabledKey)) repairs.push_back(&repair);
    }
    if (!repairs.empty()) {
        const companion::Repair& first = *repairs.front();
        const companion::Repair& last = *repairs.back();
        std::string changes;
        for (const companion::Repair* repair : repairs) {
            const RepairItem item = itemOf(*repair);
            view_.enabledTip = companion::sentences(view_.enabledTip, item.why);
            changes += "\n" + (item.certain ? item.change : item.lead);
        }
        view_.enabledTip += changes;
        const bool certain = std::all_of(repairs.begin(), repairs.end(),
                                         [](const companion::Repair* r) { return r->certain; });
        const bool offAsWritten = text && !isEnabledText(text->c_str());
        view_.enabledNote = offAsWritten && file.meant.enabled && certain
                                ? companion::say(msg::note_enabled_reads_off,
                                                 {{"text", quoted(valueOfLine(first.before))},
                                                  {"meant", valueOfLine(lastLine(last.after))}})
                                : changeNote(first, first.certain ? first.after : "…");
        return;
    }
    if (!view_.enabledInForce && file.inUse.enabled) {
        view_.enabledNote = companion::say(msg::note_enabled_on_until_repaired);
    }
}

void Session::showBanner(const FileReading& file) {
    view_.repairs.clear();
    for (const companion::Repair& repair : folderRepairs_) view_.repairs.push_back(itemOf(repair));
    for (const companion::Repair& repair : fileRepairs_) view_.repairs.push_back(itemOf(repair));
    const std::size_t count = view_.repairs.size();
    if (count == 0) {
        view_.banner.clear();
        return;
    }
    const bool fallsBack = !file.bytes || companion::fallsBack(file.readHere);
    const bool misread = !sameSettings(file.meant, file.inUse);
    const bool one = count == 1;
    const msg::Id id =
        fallsBack ? (one ? msg::window_banner_fallback_one : msg::window_banner_fallback_many)
        : misread ? (one ? msg::window_banner_misread_one : msg::window_banner_misread_many)
                  : (one ? msg::window_banner_harmless_one : msg::window_banner_harmless_many);
    view_.banner = companion::say(id, {{"file", file_.name()}, {"count", std::to_string(count)}});
    // Whether a byte-order mark hides the section is the one thing Windows and Wine read
    // differently: said once, here.
    if (file.bytes && profile::utf8MarkHidesSection(*file.bytes, kSettingsSection)) {
        view_.banner = companion::sentences(
            view_.banner,
            companion::say(companion::markReadingHere() == companion::MarkReading::Skipped
                               ? msg::window_mark_wine
                               : msg::window_mark_windows));
    }
}

// With a file, its place is right. Without, a misplaced copy is what the player meant; until the
// folder is looked at, none is known, and none said to be missing.
void Session::takeFolderRepairs() {
    const std::optional<std::vector<companion::Repair>> place =
        seen_ ? std::vector<companion::Repair>{} : file_.folderRepairs();
    placeKnown_ = place.has_value();
    folderRepairs_ = place.value_or(std::vector<companion::Repair>{});
}

void Session::previewRepairs() {
    notice_.clear();
    view_.status = previewText();
    previewed_ = view_.status;
}

std::string Session::previewText() const {
    if (!seen_ && folderRepairs_.empty()) {
        return placeKnown_ ? companion::say(msg::window_no_file_yet) : std::string();
    }
    return fileRepairs_.empty() ? std::string() : companion::say(msg::window_first_change_repairs);
}

void Session::tell(const std::string& notice) {
    const bool previewShown = view_.status == previewed_;
    view_.status = companion::sentences(notice, view_.status);
    if (!previewShown) return;
    notice_ = notice;
    previewed_ = view_.status;
}

void Session::reviewVerdict() { view_.verdict = file_.verdict(); }

bool Session::takeLook() {
    const bool noFile = !seen_;
    if (noFile) {
        takeFolderRepairs();
        showBanner(readingOf(seen_));
        // A status the player's doing set stays; the file's own says what the look found.
        if (view_.status == previewed_) {
            view_.status = companion::sentences(notice_, previewText());
            previewed_ = view_.status;
        }
    }
    reviewVerdict();
    return noFile;
}

void Session::change(companion::Setting setting, Clock::time_point now) {
    dropPending(setting.key);
    pending_.push_back(std::move(setting));
    writeAt_ = now + kWriteDelay;
}

void Session::dropPending(const char* key) {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const companion::Setting& s) { return s.isFor(key); }),
                   pending_.end());
}

void Session::setEnabled(bool on, Clock::time_point now) {
    view_.enabled = on;
    view_.enabledInForce = true;  // once written, within kWriteDelay
    view_.enabledNote.clear();
    view_.enabledTip.clear();
    change(companion::enabledSetting(on ? "TRUE" : "false"), now);
}

void Session::moveScale(std::size_t index, float value, Clock::time_point now) {
    ScaleRow& row = view_.scales.at(index);
    row = ScaleRow{scaleText(value), value, "", "", true};
    change(companion::scaleSetting(kScaleKeys[index].key, value), now);
}

void Session::typeScale(std::size_t index, std::string text, Clock::time_point now) {
    ScaleRow& row = view_.scales.at(index);
    const char* key = kScaleKeys[index].key;
    row.text = std::move(text);
    auto parsed = companion::parseSetting(std::string(key) + "=" + row.text);
    if (auto* refusal = std::get_if<std::string>(&parsed)) {
        // Text the plug-in would misread is never written; an earlier change of this key that
        // still waits is dropped with it, as the box no longer shows it.
        const ScaleConversion reads = convertScale(row.text);
        row.note =
            reads.error == ScaleError::None
                ? companion::say(msg::note_typed_reads_as, {{"text", quoted(trimmed(row.text))},
                                                            {"value", scaleText(reads.value)}})
                : companion::say(msg::note_typed_unreadable, {{"text", quoted(trimmed(row.text))}});
        row.tip =
            companion::sentences(*refusal, companion::say(msg::window_not_written_until_number));
        // The trackbar and the picture go back to what the file holds.
        row.value = rowFromFile(readingOf(seen_), kScaleKeys[index]).value;
        dropPending(key);
        return;
    }
    row.note.clear();
    row.tip.clear();
    row.inForce = true;
    row.value = std::get<companion::Setting>(parsed).scale;
    change(std::get<companion::Setting>(std::move(parsed)), now);
}

void Session::normalSizes(Clock::time_point now) {
    // A scale already at 1.0 keeps its text ("1.0" stays as written); the others get 1.0, as a
    // player writes normal size.
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (view_.scales[i].value == 1.0f && view_.scales[i].inForce) continue;
        companion::Setting normal = companion::scaleSetting(kScaleKeys[i].key, 1.0f);
        normal.written = "1.0";
        view_.scales[i] = ScaleRow{normal.text(), 1.0f, "", "", true};
        change(std::move(normal), now);
    }
}

void Session::tick(Clock::time_point now) {
    if (!pending_.empty() && now >= writeAt_) write();
    if (now < nextLook_) return;
    nextLook_ = now + kLookInterval;
    const std::optional<std::string> bytes = file_.read();
    if (bytes == seen_) return;
    changedElsewhere_ = true;
    takeFile(bytes);
}

void Session::takeOwnChange(bool elsewhereBefore) {
    const std::optional<std::string> bytes = file_.read();
    if (bytes != seen_) takeFile(bytes);
    changedElsewhere_ = elsewhereBefore;
}

void Session::flush() {
    if (!pending_.empty()) write();
}

std::string Session::repairedForWrite(const std::string& bytes, bool& repaired) const {
    repaired = !fileRepairs_.empty();
    if (!repaired) return bytes;
    // The certain repairs; where the file still reads other than the window shows (a scale it
    // cannot read, which makes it ignore the whole file), each choice as the window shows it.
    const Settings meant = companion::meantSettings(bytes, inUse_);
    std::string out = companion::applyRepairs(bytes, inUse_);
    if (sameSettings(readingHere(companion::bytesAsReadHere(out)), meant)) return out;
    std::vector<companion::RepairChoice> shown;
    for (std::size_t i = 0; i < fileRepairs_.size(); ++i) {
        if (!fileRepairs_[i].certain) shown.push_back({i, 0});
    }
    return companion::applyRepairs(bytes, inUse_, shown);
}

void Session::write() {
    std::string values;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        values += (i == 0 ? "" : ", ") + std::string(pending_[i].key) + "=" + pending_[i].text();
    }
    std::string status;
    if (!fileRepairs_.empty() && seen_) {
        // The file's mistakes are repaired with the first change, in the same one write.
        const std::optional<std::string> now = file_.read();
        if (now != seen_) {  // saved elsewhere meanwhile: shown first, written at the next tick
            changedElsewhere_ = true;
            takeFile(now);
            return;
        }
        bool repaired = false;
        const std::string bytes = companion::set(repairedForWrite(*now, repaired), pending_).bytes;
        const std::string problem = file_.rewrite(bytes);
        if (!problem.empty()) {
            view_.status = problem;
            writeAt_ = Clock::time_point::max();
            return;
        }
        status = companion::say(msg::window_wrote_repaired, {{"values", values}});
    } else {
        const companion::WriteResult result = file_.write(pending_);
        if (!result.written) {
            // The values stay in the controls and in the change that waits; the next change
            // tries again with all of them, and nothing does before it.
            view_.status = result.problem;
            writeAt_ = Clock::time_point::max();
            return;
        }
        status = companion::say(result.created ? msg::window_created : msg::window_wrote,
                                {{"values", values}});
        if (!result.repairs.empty()) status = companion::sentences(status, joined(result.repairs));
    }
    // The keys just written show the value written, as the file now holds it.
    const std::vector<companion::Setting> written = std::move(pending_);
    pending_.clear();
    showFile(file_.read(), written);
    for (const companion::Setting& setting : written) {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (setting.isFor(kScaleKeys[i].key)) {
                view_.scales[i] = ScaleRow{setting.text(), setting.scale, "", "", true};
            }
        }
    }
    view_.status = std::move(status);
}

void Session::savedElsewhere(const std::vector<companion::Setting>& saved) {
    auto same = [&](const companion::Setting& waiting) {
        return std::any_of(saved.begin(), saved.end(), [&](const companion::Setting& s) {
            return waiting.isFor(s.key) && waiting.text() == s.text();
        });
    };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), same), pending_.end());
    // As after a write of the window's own: the keys saved show the value saved, those still
    // waiting the player's.
    std::vector<companion::Setting> settled;
    for (const companion::Setting& setting : saved) {
        if (std::none_of(pending_.begin(), pending_.end(),
                         [&](const companion::Setting& w) { return w.isFor(setting.key); })) {
            settled.push_back(setting);
        }
    }
    std::vector<companion::Setting> kept = pending_;
    kept.insert(kept.end(), settled.begin(), settled.end());
    showFile(file_.read(), kept);
    for (const companion::Setting& setting : settled) {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (setting.isFor(kScaleKeys[i].key)) {
                view_.scales[i] = ScaleRow{setting.text(), setting.scale, "", "", true};
            }
        }
    }
}

bool Session::repair(const std::vector<std::size_t>& chosen) {
    flush();
    const std::optional<std::string> now = file_.read();
    if (now != seen_) {
        changedElsewhere_ = true;
        takeFile(now);
        view_.status = companion::say(msg::window_repair_stale, {{"file", file_.name()}});
        return false;
    }
    if (!folderRepairs_.empty()) {
        const std::string problem = file_.repairFolder(folderRepairs_);
        if (!problem.empty()) {
            view_.status = problem;
            return false;
        }
        // Revert goes back to the file as moved or renamed: removing it would lose the player's
        // settings with the mistake.
        original_ = file_.read();
    } else if (seen_ && !fileRepairs_.empty()) {
        std::vector<companion::RepairChoice> choices;
        for (std::size_t i = 0; i < fileRepairs_.size(); ++i) {
            if (fileRepairs_[i].certain) continue;
            choices.push_back({i, i < chosen.size() ? chosen[i] : 0});
        }
        const std::string problem = file_.rewrite(companion::applyRepairs(*seen_, inUse_, choices));
        if (!problem.empty()) {
            view_.status = problem;
            return false;
        }
    } else {
        return true;  // nothing to repair: nothing refused
    }
    takeFile(file_.read());
    view_.status = companion::say(msg::window_repaired, {{"file", file_.name()}});
    return true;
}

bool Session::revert() {
    const std::string problem = file_.restore(original_);
    if (!problem.empty()) {
        view_.status = problem;
        return false;
    }
    pending_.clear();
    changedElsewhere_ = false;
    takeFile(file_.read());
    view_.status = companion::say(original_ ? msg::window_reverted : msg::window_reverted_removed);
    return true;
}

}  // namespace settings_window
