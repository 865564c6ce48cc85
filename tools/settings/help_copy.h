// Copy for a help request: text on the clipboard.
#pragma once

#include <windows.h>

#include <string>

namespace settings_window {

// Puts `text` on the clipboard as Unicode text, owned by `window`; false when the clipboard
// would not take it.
bool copyToClipboard(HWND window, const std::wstring& text);

}  // namespace settings_window
