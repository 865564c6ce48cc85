// The settings window: standard controls bound to the session, and the picture.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tools/settings/session.h"

namespace settings_window {

// Registers the window classes; false when the system refused.
bool registerClasses(HINSTANCE instance);

// Creates the window for the settings file at `path` (null: Dwindler.ini in the current folder)
// and shows it, with `notice` in its status when there is one (a --lang it could not follow);
// null when the system refused.
HWND createSettingsWindow(HINSTANCE instance, const std::filesystem::path* path, int show,
                          const std::string& notice = "");

// After the dialog keyboard handling moved the focus (Tab, an arrow, a mnemonic, a click): the
// control that now has it, if it was scrolled out of view, scrolls into it.
void keepFocusInView(HWND window);

}  // namespace settings_window
