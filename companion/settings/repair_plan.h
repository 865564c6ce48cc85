// The repairs of a settings file as a plan: each repair (companion/settings/repairs.h) with what
// each of its options does to the file's lines. repairs.cpp proves the plan before anyone sees it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companion/settings/repairs.h"
#include "companion/settings/settings_lines.h"
#include "settings.h"

namespace companion {

using LineAction = std::function<void(TextLines&)>;

struct PlannedRepair {
    Repair repair;
    std::vector<LineAction> actions;  // one for each of repair.options
    std::vector<const char*> keys;    // the keys whose reading it changes
};

struct RepairPlan {
    TextLines lines;                     // the file as it is
    std::vector<PlannedRepair> repairs;  // in the order they are made
};

// Every repair of the file, certain or a choice, before they are proven.
RepairPlan planRepairs(std::string_view bytes, const Settings& inUse);

// The text of `key` as the lines mean it, read as a person reads them: the first [SETTINGS]
// section, the key's first line, its value trimmed and unquoted; lines a repair adds count, a
// byte-order mark does not.
std::optional<std::string> meantText(const TextLines& lines, const char* key);

}  // namespace companion
