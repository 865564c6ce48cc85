/*
 * Keeps a drop-down list and two vectors, the folders and their texts, in step, so that an index
 * in the list is also an index in both. Filling empties all three and adds folders one by one;
 * selecting and reading the selection go through that shared index. The controls must be created
 * before the list is filled. Picking a folder and refusing one touch none of this state: the
 * caller adds and selects what was picked.
 */
#include "tools/settings/game_folder_row.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

#include "companion/install/plugin_install.h"
#include "companion/words/messages.h"
#include "tools/settings/control_ids.h"
#include "tools/settings/layout.h"
#include "tools/settings/utf16.h"

namespace settings_window {

namespace fs = std::filesystem;
using companion::say;
namespace msg = companion::msg;

void GameFolderRow::create(const AddControl& add) {
    // No CBS_SORT in the list's style: sorting would break the match between its indexes and
    // folders_.
    label_ = add(WC_STATICW, wide(say(msg::label_game_folder)).c_str(), SS_LEFT, kFolderLabel);
    list_ = add(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kFolderList);
    browse_ =
        add(WC_BUTTONW, wide(say(msg::button_browse)).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kBrowse);
}

void GameFolderRow::fill(const std::vector<companion::GameInstall>& installs,
                         const std::optional<fs::path>& chosen) {
    SendMessageW(list_, CB_RESETCONTENT, 0, 0);
    folders_.clear();
    texts_.clear();
    for (const companion::GameInstall& found : installs) {
        add(found.folder, companion::installText(found));
    }
    // After the installs, so that a chosen folder already among them keeps its install text and is
    // not added twice.
    if (chosen) add(*chosen);
    select(chosen);
}

void GameFolderRow::add(const fs::path& folder, const std::string& text) {
    for (const fs::path& known : folders_) {
        if (known == folder) return;
    }
    folders_.push_back(folder);
    texts_.push_back(text.empty() ? folder.wstring() : wide(text));
    SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts_.back().c_str()));
    // Until widen() has been given a font there is nothing to measure with; afterwards each new
    // folder may need a wider list.
    if (font_) widen(font_, dpi_, maxWidth_);
}

// With no folder, or one not in the list, the selection stays as it was.
void GameFolderRow::select(const std::optional<fs::path>& folder) {
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folder && folders_[i] == *folder) SendMessageW(list_, CB_SETCURSEL, i, 0);
    }
}

std::optional<fs::path> GameFolderRow::selected() const {
    const LRESULT chosen = SendMessageW(list_, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR, which is negative, when nothing is selected.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= folders_.size()) return std::nullopt;
    return folders_[static_cast<std::size_t>(chosen)];
}

void GameFolderRow::widen(HFONT font, unsigned dpi, long maxWidth) {
    font_ = font;
    dpi_ = dpi;
    maxWidth_ = maxWidth;
    if (!font_ || !list_) return;
    HDC dc = GetDC(list_);
    HGDIOBJ previous = SelectObject(dc, font_);
    LONG widest = 0;
    for (const std::wstring& text : texts_) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, previous);
    ReleaseDC(list_, dc);
    // A longest text of 300 pixels with a 17-pixel scroll bar at 96 DPI gives 325, or 320 if
    // maxWidth_ is 320.
    const LONG width =
        std::min<LONG>(widest + GetSystemMetrics(SM_CXVSCROLL) + scaledForDpi(8, dpi_), maxWidth_);
    SendMessageW(list_, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void GameFolderRow::enable(bool enabled) {
    for (HWND control : {list_, browse_}) {
        if (control) EnableWindow(control, enabled);
    }
}

std::optional<fs::path> GameFolderRow::pick(HWND owner) {
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    const std::wstring title = wide(say(msg::browse_title));
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    if (!chosen) return std::nullopt;
    wchar_t path[MAX_PATH * 4] = L"";
    const bool named = SHGetPathFromIDListEx(chosen, path, MAX_PATH * 4, GPFIDL_DEFAULT);
    // The picker's item list is the caller's to free, so it goes before either return.
    CoTaskMemFree(chosen);
    if (!named) return std::nullopt;
    return fs::path(path);
}

void GameFolderRow::refuse(HWND owner, const fs::path& folder) {
    const std::wstring sentence =
        wide(say(msg::browse_not_game_folder, {{"folder", utf8(folder.wstring())}}));
    MessageBoxW(owner, sentence.c_str(), wide(say(msg::browse_not_game_folder_title)).c_str(),
                MB_OK | MB_ICONWARNING);
}

}  // namespace settings_window
