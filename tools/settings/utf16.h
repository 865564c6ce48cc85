// Text between our UTF-8 and the UTF-16 of Windows' wide-character calls: the window's short
// names for the library's one conversion (companion/utf16.h).
#pragma once

#include <string>

#include "companion/utf16.h"

namespace settings_window {

inline std::wstring wide(const std::string& utf8) { return companion::wideFromUtf8(utf8); }

inline std::string utf8(const std::wstring& text) { return companion::utf8FromWide(text); }

}  // namespace settings_window
