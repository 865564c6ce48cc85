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

    settings = Settings{false, -7.0f, -7.0f, -7.0f, -7.0f};  // every field must be rewritten
    loadSettings();
    const Settings loaded = settings;

    const IniReader reader(kSettingsPath);
    bool allRead = true;
    bool allMatch = true;
    for (const ScaleKey& scale : kScaleKeys) {
        try {
            const float read = reader.readFloat(scale.key);  // read every key, whatever matched
            if (!sameBits(read, loaded.*scale.field)) allMatch = false;
        } catch (...) {
            allRead = false;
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
