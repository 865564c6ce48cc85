// The files in which the game's stores record where they installed it, read as plain text: Steam's
// VDF (libraryfolders.vdf and the app manifest, an .acf), and the Epic Games Store's JSON
// manifests (.item). Each reader takes the file's bytes and gives what it found, or nothing for a
// file that is cut short, of another shape, or too large to be one of these: a bad store file is
// passed over, never a reason to stop.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

// The game's Steam app id, and the Epic Games Store's name for it.
inline constexpr char kSteamAppId[] = "1174180";
inline constexpr char kEpicAppName[] = "Heather";

// No store file of these is larger; a larger one is not read.
inline constexpr std::size_t kStoreFileLimit = 4u << 20;

// A VDF file's values. Each object is a scope, named by its key within its parent's; each value
// names its scope, so that the file's keys are held once each, whatever the nesting: the memory
// grows with the file, not with the file times its depth.
struct VdfScope {
    std::size_t parent;  // kVdfTop for an object at the top
    std::string key;     // in lower case
};
struct VdfValue {
    std::size_t scope;  // kVdfTop for a value at the top
    std::string key;    // in lower case
    std::string text;
};
inline constexpr std::size_t kVdfTop = static_cast<std::size_t>(-1);

struct VdfDocument {
    std::vector<VdfScope> scopes;
    std::vector<VdfValue> values;  // in the file's order
    // A value's keys, from the outermost in.
    std::vector<std::string_view> keysOf(const VdfValue& value) const;
};

// No store file nests deeper than this; a deeper one is not read.
inline constexpr std::size_t kVdfDeepest = 32;

// Every value of a VDF text; nothing when the text is not well formed (an unclosed string or
// brace, a brace too many, nesting deeper than kVdfDeepest).
std::optional<VdfDocument> readVdf(std::string_view text);

// The Steam library folders that libraryfolders.vdf names, in order: the old format's numbered
// keys whose values are paths, and the new format's numbered objects with a "path".
std::vector<std::string> steamLibraries(std::string_view libraryFolders);

// The "installdir" of an app manifest, relative to the library's steamapps\common.
std::optional<std::string> steamInstallDir(std::string_view appManifest);

// The "InstallLocation" of an Epic manifest for the game (AppName "Heather"); nothing for
// another game's manifest or one that is not JSON of that shape.
std::optional<std::string> epicInstallLocation(std::string_view manifest);

// A path from the registry, which may be quoted ("C:\Games\RDR2").
std::string unquotedPath(std::string_view text);

}  // namespace companion
