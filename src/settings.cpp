#include "settings.h"

#include <cstring>
#include <string_view>

#include "scale_text.h"
#include "windows_api.h"

// Constant-initialised: no code runs for it when the library loads.
constinit Settings settings{};

bool isEnabledText(const char* text) {
    return std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "true") == 0;
}

bool IniReader::readEnabled() const {
    char text[kEnabledBufferSize];
    GetPrivateProfileStringA(kSettingsSection, kEnabledKey, "TRUE", text, sizeof text, path_);
    return isEnabledText(text);
}

ScaleConversion IniReader::readScale(const char* key) const noexcept {
    char text[kScaleBufferSize];
    const DWORD length =
        GetPrivateProfileStringA(kSettingsSection, key, "", text, sizeof text, path_);
    return convertScale(std::string_view(text, length));
}

float IniReader::readFloat(const char* key) const { return scaleValueOrThrow(readScale(key)); }

void loadSettingsFrom(const char* path) {
    const IniReader reader(path);
    settings.enabled = reader.readEnabled();
    // Each scale is stored as soon as it is read; a failure part-way replaces them all. The
    // failure comes back as a value, not as an exception: the first exception a thread throws
    // makes the statically linked runtime take thread-local storage that it never gives back, so
    // a plug-in unloaded and loaded again a thousand times with a broken file would use up the
    // process's TLS slots and bring the game down.
    for (const ScaleKey& scale : kScaleKeys) {
        const ScaleConversion read = reader.readScale(scale.key);
        if (read.error != ScaleError::None) {
            settings = kFallbackSettings;
            return;
        }
        settings.*scale.field = read.value;
    }
}

void loadSettings() { loadSettingsFrom(kSettingsPath); }
