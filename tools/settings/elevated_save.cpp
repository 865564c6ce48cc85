#include "tools/settings/elevated_save.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "companion/words/messages.h"
#include "tools/settings/disk_file.h"
#include "tools/settings/elevated_save_command.h"
#include "tools/settings/session.h"
#include "tools/settings/utf16.h"

namespace settings_window {

namespace {

namespace fs = std::filesystem;
namespace msg = companion::msg;
using companion::say;
using companion::sentences;

// How long closing waits for a copy still at work before it starts the next, so that the later
// values land last. The copy asked Windows for its rights before the player could close.
constexpr DWORD kCloseWait = 30000;

std::wstring words(msg::Id id, std::initializer_list<companion::Placeholder> values = {}) {
    return wide(say(id, values));
}

// The file the copy writes: it starts in another folder, so the path is whole.
fs::path wholePath(const DiskFile& file) {
    std::error_code error;
    const fs::path whole = fs::absolute(file.path(), error);
    return error ? file.path() : whole.lexically_normal();
}

std::string keptUnsaved(const std::string& before) {
    return sentences(before, say(msg::save_kept_unsaved));
}

}  // namespace

void ElevatedSave::afterWrites(Session& session, DiskFile& file) {
    if (asking_) return;
    if (file.path() != seenFile_) {
        seenFile_ = file.path();
        seenRefusals_ = 0;
    }
    if (file.rightsRefusals() == seenRefusals_) return;
    seenRefusals_ = file.rightsRefusals();
    if (!file.lastWriteRefusedForRights() || !session.pending()) return;
    const std::string refused = session.view().status;
    const fs::path target = wholePath(file);
    if (!savableAsAdministrator(target)) {
        session.say(
            sentences(refused, say(msg::save_not_game_file, {{"file", utf8(target.wstring())}})));
        return;
    }
    if (copy_.watching() || asked_ == target) {
        session.say(keptUnsaved(refused));
        return;
    }
    asked_ = target;
    asking_ = true;
    const std::wstring question = wide(refused) + L"\n\n" + words(msg::ask_save_administrator);
    const bool yes =
        MessageBoxW(window_, question.c_str(), words(msg::ask_administrator_title).c_str(),
                    MB_YESNO | MB_ICONQUESTION) == IDYES;
    asking_ = false;
    if (!yes) {
        session.say(keptUnsaved(refused));
    } else if (!start(target, session.waiting())) {
        session.say(keptUnsaved(say(msg::administrator_not_allowed)));
    } else {
        session.say(say(msg::administrator_waiting));
    }
}

void ElevatedSave::ended(DWORD status, Session& session, DiskFile& file) {
    if (!copy_.watching()) return;
    stop();
    const int code = static_cast<int>(status);
    std::string sentence = elevatedSaveSentence(code, saving_, sent_);
    if (wholePath(file) == saving_) {
        if (code == kSaved) session.savedElsewhere(sent_);
        if (session.pending()) sentence = keptUnsaved(sentence);
    }
    session.say(sentence);
    if (code == kSaved) return;
    // Nothing was saved: a message box the player cannot pass over, as for a refused change.
    MessageBoxW(window_, wide(sentence).c_str(), words(msg::window_title).c_str(),
                MB_OK | MB_ICONWARNING);
}

bool ElevatedSave::mayClose(Session& session, DiskFile& file) {
    if (!session.pending() || !file.lastWriteRefusedForRights()) return true;
    // What the copy at work saves needs no second copy.
    const bool inFlight = std::all_of(
        session.waiting().begin(), session.waiting().end(), [&](const companion::Setting& w) {
            return std::any_of(sent_.begin(), sent_.end(), [&](const companion::Setting& s) {
                return w.isFor(s.key) && w.text() == s.text();
            });
        });
    if (copy_.watching() && inFlight) return true;
    const fs::path target = wholePath(file);
    if (!savableAsAdministrator(target)) return true;
    const std::wstring question =
        words(msg::ask_save_before_closing, {{"file", utf8(target.wstring())}});
    const int answer =
        MessageBoxW(window_, question.c_str(), words(msg::ask_administrator_title).c_str(),
                    MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    copy_.waitForCopy(kCloseWait);
    stop();
    if (start(target, session.waiting())) return true;
    session.say(keptUnsaved(say(msg::administrator_not_allowed)));
    return false;
}

void ElevatedSave::stop() { copy_.stopWatching(); }

// Starts this program elevated with the arguments that write `settings` into `file`, watched by
// a thread that posts its exit status. False when Windows did not start it (the player said no
// to Windows' own question), or no thread could watch it.
bool ElevatedSave::start(const fs::path& file, const std::vector<companion::Setting>& settings) {
    const std::wstring arguments = wide(elevatedSaveArguments(file, settings));
    if (copy_.start(window_, kElevatedSaveEnded, arguments) != ElevatedCopy::Start::Started) {
        // Unwatched, the copy still saves; the window only cannot say how it went.
        return false;
    }
    saving_ = file;
    sent_ = settings;
    return true;
}

}  // namespace settings_window
