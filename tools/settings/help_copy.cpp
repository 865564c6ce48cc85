#include "tools/settings/help_copy.h"

#include <cstring>

#include "companion/messages.h"
#include "companion/support_text.h"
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
// people who answer one read, or in the window's language with Shift held.
void SettingsWindow::copyHelpText() {
    const companion::Language windows = companion::languageInUse();
    const companion::Language language =
        GetKeyState(VK_SHIFT) < 0 ? windows : companion::Language::en;
    std::string text;
    {
        const companion::LanguageOfThisThread speaking(language);
        text = companion::supportTextHere(
            file_->supportFacts(std::string("DwindlerSettings ") + kDwindlerVersion));
    }
    const bool copied = copyToClipboard(window_, wide(withCrLf(text)));
    session_->say(say(!copied               ? msg::help_not_copied
                      : language == windows ? msg::help_copied
                                            : msg::help_copied_english));
    show();
    if (!copied) showRefusal();
}

}  // namespace settings_window
