/*
 * Keeps a repair only when the plug-in's lookup and conversion of the repaired bytes agree with a
 * line-by-line reading of the same lines. findRepairs, applyRepairs and meantSettings each build
 * the plan anew with planRepairs and filter it with keepOnlyProvenRepairs, so nothing is held
 * between calls. The indexes in a RepairChoice therefore fit only when applyRepairs gets the same
 * bytes and the same inUse as findRepairs did. Actions change a copy of the plan's lines, in plan
 * order, and joinLines makes bytes of the result. A file above kRepairableBytes is not planned at
 * all.
 */
#include "companion/settings/repairs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

#include "companion/ascii.h"
#include "companion/settings/repair_plan.h"
#include "companion/settings/scale_reading.h"
#include "companion/settings/settings_lines.h"
#include "platform/profile/profile_syntax.h"
#include "scale_text.h"

#ifdef _WIN32
#include "companion/running/wine.h"
#endif

namespace companion {

namespace {

// What one key reads as: Enabled as on or off, a scale as its conversion.
struct KeyValue {
    bool found = false;
    std::string text;
    // A key not found keeps NotANumber, so settingsOf, which looks at `error` alone for the
    // scales, treats a missing scale like an unreadable one.
    ScaleError error = ScaleError::NotANumber;
    float value = 0.0f;

    // Two readings that fail in the same way are equal whatever their text, as neither gives a
    // value. Values are compared by their bits: a NaN equals the same NaN, and 0.0 differs from
    // -0.0; a float comparison would answer both the other way.
    bool operator==(const KeyValue& other) const {
        if (found != other.found) return false;
        if (error != other.error) return false;
        return error != ScaleError::None ||
               std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(other.value);
    }
};

KeyValue valueOf(const char* key, std::optional<std::string> text) {
    KeyValue out;
    if (!text) return out;
    out.found = true;
    if (sameKey(key, kEnabledKey)) {
        // On or off is all Enabled tells.
        out.error = isEnabledText(text->c_str()) ? ScaleError::None : ScaleError::NotANumber;
        return out;
    }
    const ScaleConversion conversion = convertScale(*text);
    out.error = conversion.error;
    out.value = conversion.error == ScaleError::None ? conversion.value : 0.0f;
    return out;
}

// What the plug-in's lookup and conversion make of each key of these bytes.
KeyValue readByPlugin(std::string_view bytes, const char* key) {
    return valueOf(key, lookupInBytes(bytes, key));
}

// What the repaired lines say each key means, read line by line as a person reads them.
KeyValue readAsMeant(const TextLines& lines, const char* key) {
    return valueOf(key, meantText(lines, key));
}

// The keys on which the plug-in's reading of the joined lines differs from their meaning.
std::vector<const char*> keysNotAsMeant(const TextLines& lines) {
    const std::string bytes = joinLines(lines);
    std::vector<const char*> out;
    for (const char* key : ourKeys()) {
        if (!(readByPlugin(bytes, key) == readAsMeant(lines, key))) out.push_back(key);
    }
    return out;
}

// The lines once the certain repairs are made, and each choice as `chosen` says (-1: not).
TextLines applied(const RepairPlan& plan, const std::vector<int>& chosen) {
    // A copy, because plan.lines must stay the file as it was: the proof compares against it
    // later.
    TextLines lines = plan.lines;
    for (std::size_t i = 0; i < plan.repairs.size(); ++i) {
        const PlannedRepair& each = plan.repairs[i];
        // `chosen` needs an entry for every repair, but a certain one ignores its entry, so
        // noChoices still makes the certain repairs. Each action gets the lines as the actions
        // before it left them.
        const int option = each.repair.certain ? 0 : chosen[i];
        if (option >= 0) each.actions[static_cast<std::size_t>(option)](lines);
    }
    return lines;
}

std::vector<int> firstOptions(const RepairPlan& plan) {
    return std::vector<int>(plan.repairs.size(), 0);
}

std::vector<int> noChoices(const RepairPlan& plan) {
    return std::vector<int>(plan.repairs.size(), -1);
}

// Keys are matched by address, not by spelling, so PlannedRepair::keys must hold the very pointers
// that ourKeys returns.
bool touchesAny(const PlannedRepair& each, const std::vector<const char*>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* key) {
        return std::find(each.keys.begin(), each.keys.end(), key) != each.keys.end();
    });
}

// A repair is offered only when the plug-in reads the repaired file as meant: a certain repair
// whose key would read otherwise is left out, with the other repairs of that key; so is an
// option of a choice that would, and a choice left with no option.
void keepOnlyProvenRepairs(RepairPlan& plan) {
    // A repair of one key's line answers for that key; one of the whole file (the mark, the
    // section) only for a key it makes read otherwise than the file as it was.
    const std::vector<const char*> wrong = keysNotAsMeant(applied(plan, noChoices(plan)));
    // Choices go here too, not just certain repairs: if one key still reads otherwise than meant,
    // each repair naming that key alone is dropped, while one naming several keys stays for the
    // next test.
    std::erase_if(plan.repairs, [&](const PlannedRepair& each) {
        return each.keys.size() == 1 && touchesAny(each, wrong);
    });
    const std::vector<const char*> wrongBefore = keysNotAsMeant(plan.lines);
    std::vector<const char*> madeWrong;
    // Applied afresh, since the erasure above changed both the result and the number of repairs
    // that `chosen` must match.
    for (const char* key : keysNotAsMeant(applied(plan, noChoices(plan)))) {
        if (std::find(wrongBefore.begin(), wrongBefore.end(), key) == wrongBefore.end())
            madeWrong.push_back(key);
    }
    std::erase_if(plan.repairs,
                  [&](const PlannedRepair& each) { return touchesAny(each, madeWrong); });
    for (std::size_t i = 0; i < plan.repairs.size(); ++i) {
        PlannedRepair& choice = plan.repairs[i];
        if (choice.repair.certain) continue;
        // Counts down so that an erasure moves only options already tested: of 0, 1 and 2,
        // dropping 1 moves 2 into its place, and 0 is still to come.
        for (std::size_t option = choice.actions.size(); option-- > 0;) {
            // Each option is tried with the other choices unmade, so a combination of choices is
            // not proven here; applyRepairs checks the one it is given.
            std::vector<int> chosen = noChoices(plan);
            chosen[i] = static_cast<int>(option);
            if (!touchesAny(choice, keysNotAsMeant(applied(plan, chosen)))) continue;
            // The three lists run in parallel, and an erasure missed in one would pair an option
            // with another option's action or value.
            choice.actions.erase(choice.actions.begin() + static_cast<std::ptrdiff_t>(option));
            choice.repair.options.erase(choice.repair.options.begin() +
                                        static_cast<std::ptrdiff_t>(option));
            choice.repair.optionValues.erase(choice.repair.optionValues.begin() +
                                             static_cast<std::ptrdiff_t>(option));
        }
        // The first option may have just been erased, so the line shown has to follow the first
        // that is left.
        if (!choice.repair.options.empty())
            choice.repair.after = choice.repair.options.front().after;
    }
    std::erase_if(plan.repairs, [](const PlannedRepair& each) { return each.actions.empty(); });
}

RepairPlan provenPlan(std::string_view bytes, const Settings& inUse) {
    RepairPlan plan = planRepairs(bytes, inUse);
    keepOnlyProvenRepairs(plan);
    return plan;
}

Settings settingsOf(const TextLines& lines) {
    Settings out = kFallbackSettings;
    const KeyValue enabled = readAsMeant(lines, kEnabledKey);
    // A missing Enabled counts as on; one that is there with a text isEnabledText refuses counts
    // as off.
    out.enabled = !enabled.found || enabled.error == ScaleError::None;
    for (const ScaleKey& scale : kScaleKeys) {
        const KeyValue value = readAsMeant(lines, scale.key);
        // One unusable scale gives up the whole set, Enabled included: the value read for it just
        // above is dropped as well.
        if (value.error != ScaleError::None) return kFallbackSettings;
        out.*scale.field = value.value;
    }
    return out;
}

bool sameSettings(const Settings& a, const Settings& b) {
    if (a.enabled != b.enabled) return false;
    return std::all_of(std::begin(kScaleKeys), std::end(kScaleKeys), [&](const ScaleKey& scale) {
        return std::bit_cast<std::uint32_t>(a.*scale.field) ==
               std::bit_cast<std::uint32_t>(b.*scale.field);
    });
}

}  // namespace

std::vector<Repair> findRepairs(std::string_view bytes, const Settings& inUse) {
    if (bytes.size() > kRepairableBytes) return {};
    const RepairPlan plan = provenPlan(bytes, inUse);
    std::vector<Repair> out;
    for (const PlannedRepair& each : plan.repairs) out.push_back(each.repair);
    return out;
}

std::string applyRepairs(std::string_view bytes, const Settings& inUse,
                         const std::vector<RepairChoice>& choices) {
    if (bytes.size() > kRepairableBytes) {
        if (!choices.empty()) throw std::invalid_argument("a choice of a file with no repairs");
        return std::string(bytes);
    }
    const RepairPlan plan = provenPlan(bytes, inUse);
    std::vector<int> chosen = noChoices(plan);
    for (const RepairChoice& choice : choices) {
        // The index is tested first because the other two conditions subscript plan.repairs with
        // it.
        if (choice.repair >= plan.repairs.size() || plan.repairs[choice.repair].repair.certain ||
            choice.option >= plan.repairs[choice.repair].actions.size()) {
            throw std::invalid_argument("a choice that names no choice of the repairs");
        }
        // When two choices name the same repair, the later one wins.
        chosen[choice.repair] = static_cast<int>(choice.option);
    }
    const TextLines lines = applied(plan, chosen);
    const std::vector<const char*> wrong = keysNotAsMeant(lines);
    const std::vector<const char*> wrongBefore = keysNotAsMeant(plan.lines);
    for (std::size_t i = 0; i < plan.repairs.size(); ++i) {
        const PlannedRepair& each = plan.repairs[i];
        if (!each.repair.certain && chosen[i] < 0) continue;
        for (const char* key : wrong) {
            const bool wasWrong =
                std::find(wrongBefore.begin(), wrongBefore.end(), key) != wrongBefore.end();
            // A repair of one key answers for that key even if it read wrongly before; a repair of
            // several keys answers only for a key that read as meant in the untouched file.
            if ((each.keys.size() == 1 || !wasWrong) && touchesAny(each, {key})) {
                throw std::logic_error(std::string("the repaired file would not read ") + key +
                                       " as meant");
            }
        }
    }
    // With an empty plan the caller's bytes come back directly, without a round trip through the
    // lines.
    return plan.repairs.empty() ? std::string(bytes) : joinLines(lines);
}

Settings meantSettings(std::string_view bytes, const Settings& inUse) {
    // Returning inUse makes meantIsInForce true for a file too large to plan.
    if (bytes.size() > kRepairableBytes) return inUse;
    const RepairPlan plan = provenPlan(bytes, inUse);
    return settingsOf(applied(plan, firstOptions(plan)));
}

bool meantIsInForce(std::string_view bytes, const Settings& inUse) {
    return sameSettings(meantSettings(bytes, inUse), inUse);
}

std::string visibleText(std::string_view text) {
    std::string out;
    for (char32_t c : codePointsOf(text)) {
        if (c == 0xFEFF) {
            // The mark is shown wherever it stands in the text, not only at its start.
            out += "<BOM>";
        } else if (c == '\t') {
            // Tab has to be tested before the control range, which includes it; a line break does
            // fall in that range and becomes '?'.
            out += ' ';
        } else if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else {
            out += utf8Of(std::u32string(1, c));
        }
    }
    return out;
}

MarkReading markReadingHere() {
#ifdef _WIN32
    if (isRunningUnderWine()) return MarkReading::Skipped;
#endif
    // Also the answer of a build for another system, where the Wine test is not compiled in.
    return MarkReading::HidesHeader;
}

std::string_view bytesAsReadHere(std::string_view bytes) {
    if (markReadingHere() == MarkReading::Skipped && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        // Only the view is shortened; it still points into the caller's bytes, which must outlive
        // it.
        bytes.remove_prefix(3);
    }
    return bytes;
}

}  // namespace companion
