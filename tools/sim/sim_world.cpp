/*
 * Builds a repeatable world of peds in a simulated host and turns the native calls logged there
 * into one table row per cycle. The host carries the state between the two halves: populate fills
 * it, and summarize later reads its peds and call log without changing either. The resulting
 * CycleSummary goes to formatRow, whose columns line up with headerRow.
 */
#include "tools/sim/sim_world.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <random>
#include <unordered_map>
#include <vector>

#include "host/natives.h"

namespace simulator {

namespace {

enum class Category { Male, Female, Animal };

Category categoryOf(const sim_host::SimPed& ped) {
    if (!ped.human) return Category::Animal;
    return ped.male ? Category::Male : Category::Female;
}

// Comparing with just the previous scale is enough because mixed is never reset: 1, 0.9, 0.9 stays
// mixed. Bits are compared, so a NaN matches an identical NaN.
void add(CategoryScales& category, float scale) {
    if (category.count > 0 && category.scale &&
        std::bit_cast<std::uint32_t>(*category.scale) != std::bit_cast<std::uint32_t>(scale)) {
        category.mixed = true;
    }
    category.scale = scale;
    ++category.count;
}

std::string scaleText(float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

std::string categoryText(const CategoryScales& category) {
    if (category.count == 0) return "-";
    // A nonzero count implies a set scale, since add updates both together.
    const std::string scale = category.mixed ? "mixed" : scaleText(*category.scale);
    return std::to_string(category.count) + " x " + scale;
}

}  // namespace

void populate(sim_host::SimHost& host, const WorldOptions& options) {
    std::mt19937 random(options.seed);
    std::vector<sim_host::SimPed> peds;
    peds.push_back({kPlayerHandle, true, true});
    for (int i = 0; i < options.peds; ++i) {
        const Ped handle = 2 + i * 3;  // spread out, never the player's
        // Rolls 0 and 1 give male humans, 2 and 3 female humans, 4 an animal.
        const auto roll = random() % 5;
        peds.push_back({handle, roll < 4, roll < 2});
    }
    // Draws from the same generator, so the order also depends on the seed.
    std::shuffle(peds.begin(), peds.end(), random);
    host.setPlayer(kPlayerHandle);
    for (const sim_host::SimPed& ped : peds) host.addPed(ped);
}

CycleSummary summarize(const sim_host::SimHost& host, int cycle, std::uint64_t startMs) {
    std::unordered_map<Ped, Category> categories;
    for (const sim_host::SimPed& ped : host.peds())
        categories.try_emplace(ped.handle, categoryOf(ped));

    CycleSummary summary;
    summary.cycle = cycle;
    summary.startMs = startMs;
    const std::vector<sim_host::NativeCall> calls = host.nativeCalls();
    summary.nativeCalls = calls.size();
    summary.passRan = !calls.empty();
    for (const sim_host::NativeCall& call : calls) {
        // The size check must precede the reads of both arguments below.
        if (call.hash != natives::setPedScale || call.args.size() != 2) continue;
        const auto ped = static_cast<Ped>(static_cast<std::uint32_t>(call.args[0]));
        // The float travels as raw bits in the low 32 bits; a numeric conversion would garble it.
        const auto scale = std::bit_cast<float>(static_cast<std::uint32_t>(call.args[1]));
        // Handled before the lookup, because populate adds the player as a male human who would
        // otherwise count there. The last call wins.
        if (ped == host.player()) {
            summary.player = scale;
            continue;
        }
        const auto found = categories.find(ped);
        const Category category = found == categories.end() ? Category::Animal : found->second;
        add(category == Category::Male     ? summary.male
            : category == Category::Female ? summary.female
                                           : summary.animals,
            scale);
    }
    return summary;
}

std::string headerRow() {
    char row[128];
    std::snprintf(row, sizeof row, "%5s %8s %4s  %-16s %-16s %-16s %-7s %7s", "cycle", "time",
                  "pass", "male", "female", "animals", "player", "natives");
    return row;
}

std::string formatRow(const CycleSummary& summary) {
    char time[16];
    std::snprintf(time, sizeof time, "%.1fs", static_cast<double>(summary.startMs) / 1000.0);
    char row[160];
    // Widths must match headerRow. The temporary strings behind c_str() live until this whole call
    // ends.
    std::snprintf(row, sizeof row, "%5d %8s %4s  %-16s %-16s %-16s %-7s %7zu", summary.cycle, time,
                  summary.passRan ? "on" : "off", categoryText(summary.male).c_str(),
                  categoryText(summary.female).c_str(), categoryText(summary.animals).c_str(),
                  summary.player ? scaleText(*summary.player).c_str() : "-", summary.nativeCalls);
    return row;
}

}  // namespace simulator
