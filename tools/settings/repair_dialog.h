// The Repair dialog: every change that makes the settings file read as the player meant, a
// drop-down for each choice, OK and Cancel. Modal over the settings window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "tools/settings/session.h"

namespace settings_window {

// The option chosen for each item of `repairs` (0 for a certain one) when the player pressed OK;
// nothing on Cancel, Esc or closing the dialog.
std::optional<std::vector<std::size_t>> askRepairs(HWND owner,
                                                   const std::vector<RepairItem>& repairs,
                                                   const std::string& file, HFONT font,
                                                   unsigned dpi);

}  // namespace settings_window
