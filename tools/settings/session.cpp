#include "tools/settings/session.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "companion/scale_reading.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

namespace settings_window {

namespace msg = companion::msg;

// What the plug-in reads of a file and what it will read after the first write, which makes
// the least repair the file needs to be read (a byte-order mark hiding the section removed, an
// unreadable scale set to the value the plug-in uses now). A change applies to the file as it
// will be, so that a value the player wrote is never lost to a fallback value the write ends.
struct FileReading {
    std::string now;      // the file's bytes
    std::string visible;  // the same as the player sees them: a mark hiding the section left out
    std::string after;    // the same after the first write's repairs
    bool fallsBack = false;
};

namespace {

FileReading readingOf(const std::string& bytes) {
    FileReading file;
    file.now = bytes;
    const bool hidden = profile::utf8MarkHidesSection(bytes, kSettingsSection);
    file.visible = hidden ? bytes.substr(std::size(profile::kUtf8Mark)) : bytes;
    file.after = companion::set(bytes, std::vector<companion::Setting>{}).bytes;
    file.fallsBack = companion::fallsBack(bytes);
    return file;
}

// The sentence of a row whose text the plug-in would misread, if any.
std::string misreadNote(const char* key, const std::string& text) {
    const auto parsed = companion::parseSetting(std::string(key) + "=" + text);
    return std::holds_alternative<std::string>(parsed) ? std::get<std::string>(parsed) : "";
}

std::string withSentence(const std::string& text, const std::string& sentence) {
    return companion::sentences(text, sentence);
}

// The row of a scale: the value the plug-in uses once the next write lands, its text in the file,
// and what the player needs to know of it: a text it misreads, and, while the file falls back,
// what it holds now and what the first write makes of it.
ScaleRow rowFromFile(const FileReading& file, const ScaleKey& scale) {
    ScaleRow row;
    const std::optional<std::string> after = companion::lookupInBytes(file.after, scale.key);
    row.text = after.value_or("");
    const ScaleConversion conversion = convertScale(row.text);
    row.value = conversion.error == ScaleError::None ? conversion.value : scale.fallback();
    row.note = misreadNote(scale.key, row.text);
    if (!file.fallsBack) return row;
    const std::string value = scaleText(row.value);
    if (companion::scaleReads(file.visible, scale.key)) {
        // The file's own number, which counts once the file reads.
        row.note = withSentence(
            row.note, companion::say(msg::window_file_value_later,
                                     {{"now", scaleText(scale.fallback())}, {"value", value}}));
        return row;
    }
    // A scale the plug-in cannot read: the first write gives it the value used now.
    const std::optional<std::string> now = companion::lookupInBytes(file.visible, scale.key);
    const std::vector<companion::Finding> why =
        now ? companion::diagnoseScaleText(scale.key, *now) : std::vector<companion::Finding>{};
    const std::string first = !now          ? companion::missingScaleSentence(scale.key)
                              : why.empty() ? std::string()
                                            : why.front().text;
    row.note =
        withSentence(first, companion::say(msg::window_first_change_writes,
                                           {{"setting", std::string(scale.key) + "=" + value}}));
    return row;
}

std::string joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences) text = withSentence(text, sentence);
    return text;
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
    const FileReading file = readingOf(bytes.value_or(""));
    auto kept = [&](const char* key) {
        return std::any_of(keep.begin(), keep.end(),
                           [&](const companion::Setting& s) { return s.isFor(key); });
    };
    if (!kept(kEnabledKey)) showEnabled(bytes ? &file : nullptr);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (kept(kScaleKeys[i].key)) continue;
        if (bytes) {
            view_.scales[i] = rowFromFile(file, kScaleKeys[i]);
        } else {
            view_.scales[i] =
                ScaleRow{scaleText(kScaleKeys[i].fallback()), kScaleKeys[i].fallback(), ""};
        }
    }
    ++fileRevision_;
    reviewVerdict();
}

// The plug-in's state now: on with the fallback set, whatever the file says, and the note says
// what the file's text does once the file reads.
void Session::showEnabled(const FileReading* file) {
    view_.enabledNote.clear();
    if (!file) {
        view_.enabled = kFallbackSettings.enabled;
        return;
    }
    const std::optional<std::string> text = companion::lookupInBytes(file->visible, kEnabledKey);
    // A missing Enabled means on.
    const bool onOnceRead = isEnabledText(text.value_or("TRUE").c_str());
    view_.enabled = file->fallsBack ? kFallbackSettings.enabled : onOnceRead;
    // FALSE and false say what they mean; any other text the plug-in reads as off gets a word.
    if (text && *text != "FALSE" && *text != "false") {
        view_.enabledNote =
            joined(companion::textsOf(companion::diagnoseEnabledText(*text, file->fallsBack)));
    }
    if (file->fallsBack && !onOnceRead) {
        view_.enabledNote =
            withSentence(view_.enabledNote, companion::say(msg::window_off_once_written));
    }
}

void Session::previewRepairs() {
    if (!seen_) {
        view_.status = companion::say(msg::window_no_file_yet);
        return;
    }
    const companion::Edit edit = companion::set(*seen_, std::vector<companion::Setting>{});
    view_.status = edit.repairs.empty() ? std::string()
                                        : companion::say(msg::window_repairs_ahead,
                                                         {{"repairs", joined(edit.repairs)}});
}

void Session::reviewVerdict() { view_.verdict = file_.verdict(); }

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
    view_.enabledNote.clear();
    change(companion::enabledSetting(on ? "TRUE" : "false"), now);
}

void Session::moveScale(std::size_t index, float value, Clock::time_point now) {
    ScaleRow& row = view_.scales.at(index);
    row = ScaleRow{scaleText(value), value, ""};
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
        row.note = withSentence(*refusal, companion::say(msg::window_not_written_until_number));
        // The trackbar and the picture go back to what the file holds.
        if (seen_) row.value = rowFromFile(readingOf(*seen_), kScaleKeys[index]).value;
        dropPending(key);
        return;
    }
    row.note.clear();
    row.value = std::get<companion::Setting>(parsed).scale;
    change(std::get<companion::Setting>(std::move(parsed)), now);
}

void Session::normalSizes(Clock::time_point now) {
    // A scale already at 1.0 keeps its text ("1.0" stays as written).
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (view_.scales[i].value != 1.0f) moveScale(i, 1.0f, now);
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

void Session::flush() {
    if (!pending_.empty()) write();
}

void Session::write() {
    const companion::WriteResult result = file_.write(pending_);
    if (!result.written) {
        // The values stay in the controls and in the change that waits; the next change tries
        // again with all of them, and nothing does before it.
        view_.status = result.problem;
        writeAt_ = Clock::time_point::max();
        return;
    }
    std::string values;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        values += (i == 0 ? "" : ", ") + std::string(pending_[i].key) + "=" + pending_[i].text();
    }
    std::string status = companion::say(result.created ? msg::window_created : msg::window_wrote,
                                        {{"values", values}});
    if (!result.repairs.empty()) status = withSentence(status, joined(result.repairs));
    // The keys just written show the value written, as the file now holds it; a repaired key
    // shows what it now holds.
    const std::vector<companion::Setting> written = std::move(pending_);
    pending_.clear();
    showFile(file_.read(), written);
    for (const companion::Setting& setting : written) {
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            if (setting.isFor(kScaleKeys[i].key)) {
                view_.scales[i] = ScaleRow{scaleText(setting.scale), setting.scale, ""};
            }
        }
    }
    view_.status = std::move(status);
}

void Session::revert() {
    const std::string problem = file_.restore(original_);
    if (!problem.empty()) {
        view_.status = problem;
        return;
    }
    pending_.clear();
    changedElsewhere_ = false;
    takeFile(file_.read());
    view_.status = companion::say(original_ ? msg::window_reverted : msg::window_reverted_removed);
}

}  // namespace settings_window
