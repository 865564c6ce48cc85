// The one writer of the settings file: sets one key so that the plug-in reads exactly what the
// player meant, and changes nothing else a player wrote. The plug-in itself never writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace companion {

// A value for one key of the settings file.
struct Setting {
    const char* key;          // as the plug-in spells it: kEnabledKey or a key of kScaleKeys
    std::string enabledText;  // for Enabled: "TRUE", "true", "FALSE" or "false"
    float scale = 0.0f;       // for a scale
    std::string written;      // for a scale, the text to write when not the shortest ("1.0")

    bool isEnabled() const;
    // Whether this is the setting of the key `other`, as the plug-in spells it.
    bool isFor(std::string_view other) const;
    // The text written for the value: Enabled's as given, a scale's as `written` says or else in
    // the shortest decimal that reads back as the same float.
    std::string text() const;
};

Setting enabledSetting(std::string text);
Setting scaleSetting(const char* key, float value);

// Reads "KEY=VALUE" as a player types it: the setting, or the sentence that refuses it. A key
// is matched without regard to case, as the plug-in matches it; a value is refused unless the
// plug-in would read it as exactly what was typed.
std::variant<Setting, std::string> parseSetting(std::string_view assignment);

struct Edit {
    std::string bytes;                 // the whole file after the edit
    std::vector<std::string> repairs;  // what else had to change, and why: one sentence each
};

// The bytes of the settings file after setting one key. The edit lands on the value the
// plug-in's lookup reads (the first matching key of the first [SETTINGS] section); a missing key
// goes after the section's last key line, a missing section at the end of the file, in the
// file's own line ends and encoding. Where the file as it stands keeps the plug-in from reading
// the value (a byte-order mark hiding the header, a scale that cannot be read, which makes the
// whole file fall back), the least change that makes it read as meant is made too, and named
// in `repairs`. Throws std::logic_error if the result would not read as meant, which is a bug.
Edit set(std::string_view bytes, const Setting& setting);

// The same for several keys at once, in order; a key given twice takes the last value. The
// repairs are made once, after all of them.
Edit set(std::string_view bytes, const std::vector<Setting>& settings);

}  // namespace companion
