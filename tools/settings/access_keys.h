// The settings window's controls that Alt and an underlined letter reach, as the window makes
// them: the rows' labels (from kScaleLooks) and these. Its dialogs are the system's message
// boxes and folder picker, whose buttons Windows labels, and the Repair list, whose OK and Cancel
// take Enter and Esc; so one window holds every access key, and no two of its controls may share
// one in any language.
#pragma once

#include "messages_table.h"

namespace settings_window {

// A control's caption, and the other caption the same control takes at times (Install becomes
// Update when the game folder has an older Dwindler.asi); the same id when it has one.
struct KeyedControl {
    companion::msg::Id caption;
    companion::msg::Id otherCaption;
};

inline constexpr KeyedControl kKeyedControls[] = {
    {companion::msg::label_game_folder, companion::msg::label_game_folder},
    {companion::msg::button_browse, companion::msg::button_browse},
    {companion::msg::button_install, companion::msg::button_update},
    {companion::msg::button_remove, companion::msg::button_remove},
    {companion::msg::label_enabled, companion::msg::label_enabled},
    {companion::msg::label_verdict, companion::msg::label_verdict},
    {companion::msg::button_copy_help, companion::msg::button_copy_help},
    {companion::msg::button_normal_sizes, companion::msg::button_normal_sizes},
    {companion::msg::button_revert, companion::msg::button_revert},
    {companion::msg::button_repair, companion::msg::button_repair},
};

}  // namespace settings_window
