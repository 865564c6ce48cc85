// The picture's own window: the settings drawn as figures, off screen first.
#pragma once

#include <windows.h>

namespace settings_window {

inline constexpr wchar_t kPictureClass[] = L"DwindlerSettingsPicture";

// Registers the picture's window class; false when the system refused. Each picture is made
// with the settings window's object as its creation parameter, whose view it draws.
bool registerPictureClass(HINSTANCE instance);

}  // namespace settings_window
