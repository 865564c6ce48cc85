#include "tools/settings/help_copy.h"

#include <cstring>
#include <exception>
#include <string>

#include "companion/words/messages.h"
#include "companion/words/support_text.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"
#include "version.h"

namespace settings_window {

using companion::say;
namespace msg = companion::msg;

bool copyToClipboard(HWND window, const std::wstring& text) {
    if (!OpenClipboard(window)) return false;
    bool copied = false;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* inside = GlobalLock(memory)) {
            std::memcpy(inside, text.c_str(), bytes);
            GlobalUnlock(memory);
            copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        }
        if (!copied) GlobalFree(memory);
    }
    CloseClipboard();
    return copied;
}

// The help-request text about the window's own file on the clipboard: in English, which most
// people who answer one read, or in the window's language with Shift held. The worker gathers
// its facts (the file, the game folder, the stores' installs); the window copies it.
void SettingsWindow::copyHelpText() {
    if (!worker_) return;
    const companion::Language windows = companion::languageInUse();
    const companion::Language language =
        GetKeyState(VK_SHIFT) < 0 ? windows : companion::Language::en;
    const bool english = language != windows;
    submit([this, language, english, path = file_->path(),
            folder = file_->lookedAtFolder()]() -> Worker::Reply {
        std::string text;
        try {
            const companion::LanguageOfThisThread speaking(language);
            text = companion::supportTextHere(companion::supportFactsFor(
                path, folder, std::string("DwindlerSettings ") + kDwindlerVersion));
        } catch (const std::exception& error) {
            return [this, what = std::string(error.what())] { showProblem(what); };
        }
        return [this, text = std::move(text), english] { helpTextMade(text, english); };
    });
}

void SettingsWindow::helpTextMade(const std::string& text, bool english) {
    const bool copied = copyToClipboard(window_, wide(withCrLf(text)));
    session_->say(say(!copied   ? msg::help_not_copied
                      : english ? msg::help_copied_english
                                : msg::help_copied));
    show();
    if (!copied) showRefusal();
}

}  // namespace settings_window
