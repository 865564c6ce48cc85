// DwindlerSettings: a window that sets the plug-in's values with sliders, draws the sizes and
// shows the verdict on the file, writing each change to Dwindler.ini as it is made.
//
//   DwindlerSettings [FILE]
//
// Edits Dwindler.ini in the current folder (a double-click in the game folder), or FILE. Exit
// status 0 when the window is closed, 1 when it could not be made.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <optional>

#include "tools/settings/window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::optional<std::filesystem::path> file;
    if (argv && argc > 1) file = argv[1];
    if (argv) LocalFree(argv);

    if (!settings_window::registerClasses(instance)) return 1;
    HWND window = settings_window::createSettingsWindow(instance, file ? &*file : nullptr, show);
    if (!window) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys, mnemonics and Esc work as in a dialog.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
