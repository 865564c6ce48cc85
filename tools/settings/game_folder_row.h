// The game folder's row, shown when the window was started outside a game folder with no file
// named: a drop-down of the game folders found (and those browsed to), and Browse...
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companion/install/game_find.h"

namespace settings_window {

// Makes one of the window's controls: its class, text, style and ID.
using AddControl = std::function<HWND(const wchar_t*, const wchar_t*, DWORD, int)>;

class GameFolderRow {
  public:
    void create(const AddControl& add);

    // The installs found, in the drop-down, then `chosen` when it is none of them; `chosen`
    // selected.
    void fill(const std::vector<companion::GameInstall>& installs,
              const std::optional<std::filesystem::path>& chosen);
    // A folder in the drop-down, as `text`: with the stores that name it, for one found. One
    // it holds already is not added again.
    void add(const std::filesystem::path& folder, const std::string& text = {});
    void select(const std::optional<std::filesystem::path>& folder);
    // The folder the drop-down has selected.
    std::optional<std::filesystem::path> selected() const;

    // The open list as wide as its longest line, so that each shows whole, within `maxWidth`.
    void widen(HFONT font, unsigned dpi, long maxWidth);
    void enable(bool enabled);

    // Browse...: the folder picker. The folder chosen, or none.
    static std::optional<std::filesystem::path> pick(HWND owner);
    // The message box for a folder picked that does not hold RDR2.exe.
    static void refuse(HWND owner, const std::filesystem::path& folder);
    // The drop-down's folders, in its order.
    const std::vector<std::filesystem::path>& folders() const { return folders_; }

    HWND label() const { return label_; }
    HWND list() const { return list_; }
    HWND browseButton() const { return browse_; }

  private:
    HWND label_ = nullptr, list_ = nullptr, browse_ = nullptr;
    std::vector<std::filesystem::path> folders_;  // the drop-down's, in its order
    std::vector<std::wstring> texts_;             // ... as it shows them
    HFONT font_ = nullptr;                        // the last widen()'s
    unsigned dpi_ = 96;
    long maxWidth_ = 0;
};

}  // namespace settings_window
