// Makes the settings window as small as it allows, as a player dragging its corner in does: for
// the screenshots at the window's smallest size.
//
//   shrink_window
#include <windows.h>

#include "tools/settings/control_ids.h"

int main() {
    SetProcessDPIAware();
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (HWND window = FindWindowW(settings_window::kWindowClass, nullptr)) {
            SetWindowPos(window, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
