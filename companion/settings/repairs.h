// What the player meant: the mistakes players make in Dwindler.ini (a decimal comma, a comment
// on Enabled's line, True for TRUE, a misspelt key, a key given twice, digits from another
// keyboard layout, a byte-order mark, a file saved as Dwindler.ini.txt), each with the repair
// that turns the file into the one the player meant. The checker's --fix and the settings
// window's Repair both use this one table.
//
// A repair is CERTAIN when only one reading makes sense; it is then applied without a question
// (after the player's one yes). It is a CHOICE when two readings do (80% is 0.8 or 80): it is
// offered, with its options, and applied only as chosen. A repair is certain only when the
// repaired file, read by the plug-in's own lookup and conversion, gives exactly the meant
// values: findRepairs checks it of every repair and every option, and leaves out one that fails.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "companion/words/messages.h"
#include "settings.h"

namespace companion {

// One way to settle a repair.
struct RepairOption {
    // The repaired line as a player sees it (UTF-8); "" when the line is removed. Several lines
    // are joined with '\n' (a comment moved to its own line above the key).
    std::string after;
    // Other lines of the file this option removes, 1-based (the other copy of a key given twice).
    std::vector<std::size_t> alsoRemoves;
};

struct Repair {
    // The catalogue message that says what the mistake is (its placeholders: {key}, {name},
    // {folder}); its id is the stable `code` of the JSON report and of report.schema.json:
    // "fix-decimal-comma", "fix-enabled-comment", ...
    msg::Id id{};
    std::string code;
    std::string description;  // the message, said in the language in use
    // The line the repair changes, 1-based, as an editor counts the file's lines now; for an
    // added line, the line it goes before (one past the line it goes below). 0 for a repair of
    // the file's name or place.
    std::size_t line = 0;
    std::string before;  // the line as the player wrote it (UTF-8); "" for an added line
    std::string after;   // the line once repaired: for a choice, its first option's
    bool certain = false;
    // For a choice: each way to settle it, the likelier meaning first (0.8 for 80%, the size the
    // game uses now for an unreadable one, the copy the plug-in reads for a key given twice).
    // For a certain repair: its one option.
    std::vector<RepairOption> options;
    // The key the repair is about, as the plug-in spells it ("" for the section or the mark); and
    // for a choice, each option's value, for the `--set KEY=VALUE` that settles it ("" for an
    // option that is no value, such as removing a line).
    std::string key;
    std::vector<std::string> optionValues;
};

// The largest settings file repaired: a settings file is a few hundred bytes, and a larger one is
// no file a player wrote by hand.
inline constexpr std::size_t kRepairableBytes = 1u << 20;

// The repairs of a settings file's bytes (UTF-8 with or without a mark, UTF-16 LE, any line
// ends), in the order of their lines; none for a file larger than kRepairableBytes. `inUse` is what
// the game uses now (the report's result), for "the size the game uses now". Nothing for a file
// that reads as written.
std::vector<Repair> findRepairs(std::string_view bytes, const Settings& inUse);

// How a choice is settled: the index of the repair in findRepairs' list for the same bytes, and
// of the option taken. A choice not named stays as the player wrote it.
struct RepairChoice {
    std::size_t repair = 0;
    std::size_t option = 0;
};

// The bytes once every certain repair is made, and each chosen option: built through the one
// writer's helpers, so that every byte a repair does not name stays, in the file's encoding and
// line ends. Throws std::invalid_argument for a choice that names no choice of the list, and
// std::logic_error when the result would not read as meant, which is a bug.
std::string applyRepairs(std::string_view bytes, const Settings& inUse,
                         const std::vector<RepairChoice>& choices = {});

// The values the player meant: what the plug-in reads once every certain repair is made and
// each choice settled by its first option. The window shows these.
Settings meantSettings(std::string_view bytes, const Settings& inUse);

// Whether the plug-in, on the system these tools run on, reads the file as meant already: the
// meant values are the values the game uses. False while a repair is still needed.
bool meantIsInForce(std::string_view bytes, const Settings& inUse);

// Text from the file as a person sees it: a byte-order mark shown as <BOM>, control
// characters as '?'.
std::string visibleText(std::string_view text);

// ---- The file's name and place ----

// The repairs of the settings file's name and place in a game folder: a Dwindler.ini.txt that
// Notepad saved, renamed; a Dwindler.ini only in scripts\ (or plugins\), moved into the game
// folder. Certain, and only when the game folder has no Dwindler.ini. `before` and `after` are
// the paths relative to the folder ("Dwindler.ini.txt", "scripts\Dwindler.ini" →
// "Dwindler.ini"); `line` is 0.
std::vector<Repair> findFileRepairs(const std::filesystem::path& gameFolder);

// Makes those repairs: "" when done, else the sentence why not (the file stays as it was).
std::string applyFileRepairs(const std::filesystem::path& gameFolder,
                             const std::vector<Repair>& repairs);

// ---- One verdict on a byte-order mark ----

// How the profile lookup of the system these tools run on treats a UTF-8 byte-order mark before
// [SETTINGS]: Windows reads it as three characters of the first line, so the header is hidden
// and the plug-in uses its fallback set; Wine and Proton skip it and read the values. Every
// sentence about such a file (the report, its diagnosis, the window's notes and picture) asks
// this one function.
enum class MarkReading { HidesHeader, Skipped };
MarkReading markReadingHere();

// The bytes as the lookup of this system reads them: without a mark Wine's lookup skips.
std::string_view bytesAsReadHere(std::string_view bytes);

}  // namespace companion
