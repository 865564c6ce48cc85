#include "tools/settings/session.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "companion/scale_reading.h"
#include "scale_text.h"

namespace settings_window {

namespace {

// The row of a scale as the file holds it: the text the plug-in's lookup reads (empty when the
// key is missing), its value when it has one, and the checker's sentence when the plug-in would
// misread it.
ScaleRow rowFromFile(const std::string& bytes, const ScaleKey& scale) {
    ScaleRow row;
    const std::optional<std::string> text = companion::lookupInBytes(bytes, scale.key);
    row.text = text.value_or("");
    const ScaleConversion conversion = convertScale(row.text);
    // A scale with no value makes the plug-in fall back, and the first write repairs it to
    // its fallback value, the one the plug-in uses now.
    row.value = conversion.error == ScaleError::None ? conversion.value : scale.fallback();
    if (!text) {
        row.note = companion::missingScaleSentence(scale.key);
    } else if (const auto parsed = companion::parseSetting(std::string(scale.key) + "=" + row.text);
               std::holds_alternative<std::string>(parsed)) {
        row.note = std::get<std::string>(parsed);
    }
    return row;
}

std::string joined(const std::vector<std::string>& sentences) {
    std::string text;
    for (const std::string& sentence : sentences) text += (text.empty() ? "" : " ") + sentence;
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
    const std::string content = bytes.value_or("");
    auto kept = [&](const char* key) {
        return std::any_of(keep.begin(), keep.end(),
                           [&](const companion::Setting& s) { return s.isFor(key); });
    };
    if (!kept(kEnabledKey)) showEnabled(bytes);
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        if (kept(kScaleKeys[i].key)) continue;
        if (bytes) {
            view_.scales[i] = rowFromFile(content, kScaleKeys[i]);
        } else {
            view_.scales[i] =
                ScaleRow{scaleText(kScaleKeys[i].fallback()), kScaleKeys[i].fallback(), ""};
        }
    }
    ++fileRevision_;
    reviewVerdict();
}

void Session::showEnabled(const std::optional<std::string>& bytes) {
    view_.enabledNote.clear();
    if (!bytes) {
        view_.enabled = kFallbackSettings.enabled;
        return;
    }
    const std::optional<std::string> text = companion::lookupInBytes(*bytes, kEnabledKey);
    // A missing Enabled means on.
    view_.enabled = isEnabledText(text.value_or("TRUE").c_str());
    // FALSE and false say what they mean; any other text the plug-in reads as off gets a word.
    if (text && *text != "FALSE" && *text != "false") {
        view_.enabledNote =
            joined(companion::diagnoseEnabledText(*text, companion::fallsBack(*bytes)));
    }
}

void Session::previewRepairs() {
    if (!seen_) {
        view_.status = "There is no settings file yet: the first change makes it, with every key.";
        return;
    }
    const companion::Edit edit = companion::set(*seen_, std::vector<companion::Setting>{});
    view_.status = edit.repairs.empty()
                       ? std::string()
                       : "Before writing the first change, this window will also do this. " +
                             joined(edit.repairs);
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
        row.note = *refusal + " It is not written until it reads as a number.";
        // The trackbar and the picture go back to what the file holds.
        if (seen_) row.value = rowFromFile(*seen_, kScaleKeys[index]).value;
        dropPending(key);
        return;
    }
    row.note.clear();
    row.value = std::get<companion::Setting>(parsed).scale;
    change(std::get<companion::Setting>(std::move(parsed)), now);
}

void Session::tick(Clock::time_point now) {
    if (!pending_.empty() && now >= writeAt_) write();
    if (now < nextLook_) return;
    nextLook_ = now + kLookInterval;
    const std::optional<std::string> bytes = file_.read();
    if (bytes != seen_) takeFile(bytes);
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
    std::string status = result.created ? "Created the settings file with " : "Wrote ";
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        status += (i == 0 ? "" : ", ") + std::string(pending_[i].key) + "=" + pending_[i].text();
    }
    status += ".";
    if (!result.repairs.empty()) status += " " + joined(result.repairs);
    // The keys just written keep the player's text; a repaired key shows what it now holds.
    const std::vector<companion::Setting> written = std::move(pending_);
    pending_.clear();
    showFile(file_.read(), written);
    view_.status = std::move(status);
}

void Session::revert() {
    const std::string problem = file_.restore(original_);
    if (!problem.empty()) {
        view_.status = problem;
        return;
    }
    pending_.clear();
    takeFile(file_.read());
    view_.status = original_ ? "Put the settings file back as it was when this window opened."
                             : "Removed the settings file, which was not there when this window "
                               "opened.";
}

}  // namespace settings_window
