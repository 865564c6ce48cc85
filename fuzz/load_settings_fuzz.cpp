// The settings loader on arbitrary file bytes. Property: every load ends in one of its two
// states: all four scales read as the reader reads them and Enabled as the file says, or the
// whole fallback set, which applies exactly when some scale cannot be read.
#include <bit>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "settings.h"

namespace {

using fuzz_support::require;

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool isFallback(const Settings& s) {
    bool same = s.enabled == kFallbackSettings.enabled;
    for (const ScaleKey& scale : kScaleKeys)
        same = same && sameBits(s.*scale.field, scale.fallback());
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::enterWorkFolder();
    fuzz_support::writeSettingsFile(data, size);

    // Every field must be rewritten.
    settings.enabled = false;
    for (const ScaleKey& scale : kScaleKeys) settings.*scale.field = -7.0f;
    loadSettings();
    const Settings loaded = settings;

    const IniReader reader(kSettingsPath);
    bool allRead = true;
    bool allMatch = true;
    for (const ScaleKey& scale : kScaleKeys) {
        // Read every key, whatever matched.
        const ScaleConversion read = reader.readScale(scale.key);
        if (read.error != ScaleError::None) {
            allRead = false;
        } else if (!sameBits(read.value, loaded.*scale.field)) {
            allMatch = false;
        }
    }
    if (allRead) {
        require(allMatch, "every scale as the reader reads it");
        require(loaded.enabled == reader.readEnabled(), "Enabled as the file says");
    } else {
        require(isFallback(loaded), "the whole fallback set when a scale cannot be read");
    }
    return 0;
}
