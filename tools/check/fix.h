// dwindler-check --fix: the repairs of what the player meant (companion/settings/repairs.h), listed
// as "line N: before → after"; the certain ones made after one question on a console, or at once
// with --yes. With no console and no --yes, nothing changes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/repairs.h"
#include "settings.h"

namespace check {

// The repairs as the player reads them: for each, its line(s), its reason, and for a choice the
// --set commands that make it.
std::string repairsAsText(const std::vector<companion::Repair>& repairs, const std::string& file);

// What the player answered to "Make these changes? [y/N]": yes only for y or yes, in any case.
bool answeredYes(const std::string& answer);

struct FixRequest {
    std::filesystem::path folder;  // the game folder, for the file's name and place; empty for FILE
    std::filesystem::path path;    // the settings file: Dwindler.ini in the folder, or FILE
    std::string file;              // its name in UTF-8, for a person: Dwindler.ini, or FILE
    bool yes = false;              // --yes: make the certain repairs without asking
    bool json = false;             // --json: print nothing but the report
    bool canAsk = false;           // a console can answer the question
};

struct FixOutcome {
    bool failed = false;  // a write failed; the sentence is printed
    bool made = false;    // the certain repairs were made
    // "line 3: PedScaleMale=0,7 → PedScaleMale=0.7"; a comment moved above after a line feed
    std::vector<std::string> changes;
};

// Lists the repairs on `out` and makes the certain ones when allowed (`ask` asks the question
// and returns the answer line). Errors go to `error`.
FixOutcome fixSettings(const FixRequest& request, const Settings& inUse,
                       const std::function<std::string()>& ask,
                       const std::function<void(const std::string&)>& show,
                       const std::function<void(const std::string&)>& error);

}  // namespace check
