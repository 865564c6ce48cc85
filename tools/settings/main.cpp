// DwindlerSettings: a window that sets the plug-in's values with sliders, draws the sizes and
// shows the verdict on the file, writing each change to Dwindler.ini as it is made.
//
//   DwindlerSettings [--lang TAG] [FILE]
//   DwindlerSettings --install FOLDER | --remove FOLDER | --remove-with-settings FOLDER
//
// The window speaks the language Windows shows, or the one --lang TAG (or DWINDLER_LANG) names.
//
// Edits Dwindler.ini in the current folder (a double-click in the game folder), or FILE; started
// anywhere else, it finds the game and edits the game folder's. Exit status 0 when the window is
// closed, 1 when it could not be made.
//
// The second form is how the window does what needs administrator rights: it starts itself
// elevated with it, which makes the one change in the game folder, shows no window, and exits
// with 0 when it was done, else with a status that names the reason (companion::elevatedStatus);
// 64 when the command line is not one of these.
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cwchar>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/install/plugin_install.h"
#include "companion/install/program_folder.h"
#include "companion/words/messages.h"
#include "tools/settings/utf16.h"
#include "tools/settings/window.h"

namespace {

// Takes --lang TAG out of the arguments and chooses the language from it. A --lang with no tag
// of ours falls back to the player's language, and `notice` says so in the status; with no tag
// after it (the last argument) it names no file either.
std::vector<wchar_t*> withLanguageChosen(int argc, wchar_t** argv, std::string& notice) {
    std::vector<wchar_t*> rest;
    std::optional<std::string> chosen;
    bool unknown = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::wcscmp(argv[i], L"--lang") == 0) {
            chosen = i + 1 < argc ? settings_window::utf8(argv[++i]) : "";
            unknown = unknown || !companion::languageOfTag(*chosen);
            continue;
        }
        rest.push_back(argv[i]);
    }
    const bool known = chosen && !unknown;
    companion::useLanguage(companion::chooseLanguage(known ? chosen->c_str() : nullptr));
    if (unknown) {
        notice = companion::say(companion::msg::check_unknown_language,
                                {{"tags", companion::languageTags()}});
    }
    return rest;
}

// The elevated change: nothing when the arguments ask for none. A command line that names a
// change with other than one folder is refused with a status of its own, never taken for a
// file to open: the window that started it waits for this process to end.
std::optional<int> changeInGameFolder(int argc, wchar_t** argv) {
    if (argc < 2) return std::nullopt;
    const bool install = std::wcscmp(argv[1], L"--install") == 0;
    const bool remove = std::wcscmp(argv[1], L"--remove") == 0;
    const bool removeAll = std::wcscmp(argv[1], L"--remove-with-settings") == 0;
    if (!install && !remove && !removeAll) return std::nullopt;
    if (argc != 3) return companion::kElevatedUsageStatus;
    const std::filesystem::path folder(argv[2]);
    const companion::GameReport running = companion::runningGameFor(folder);
    const companion::PluginChange change =
        install ? companion::installPlugin(companion::programFolder(), folder, running)
                : companion::removePlugin(folder, removeAll, running);
    return companion::elevatedStatus(change);
}

int runWindow(HINSTANCE instance, const std::optional<std::filesystem::path>& file, int show,
              const std::string& notice) {
    if (!settings_window::registerClasses(instance)) return 1;
    HWND window =
        settings_window::createSettingsWindow(instance, file ? &*file : nullptr, show, notice);
    if (!window) return 1;

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, the arrow keys, mnemonics and Esc work as in a dialog.
        const HWND focused = GetFocus();
        if (IsDialogMessageW(window, &message)) {
            if (GetFocus() != focused) settings_window::keepFocusInView(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    std::optional<std::filesystem::path> file;
    std::string notice;  // a --lang the window could not follow
    if (given) {
        std::vector<wchar_t*> arguments = withLanguageChosen(count, given, notice);
        const int argc = static_cast<int>(arguments.size());
        if (const std::optional<int> status = changeInGameFolder(argc, arguments.data())) {
            LocalFree(given);
            return *status;
        }
        if (argc > 1) file = arguments[1];
        LocalFree(given);
    } else {
        companion::useLanguage(companion::chooseLanguage(nullptr));
    }

    // The folder picker (Browse...) runs on COM, in this thread's apartment.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const int status = runWindow(instance, file, show, notice);
    if (com) CoUninitialize();
    return status;
}
