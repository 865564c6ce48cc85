#include "settings.h"

#include <cstring>
#include <string_view>

#include "scale_text.h"
#include "windows_api.h"

// Constant-initialised: no code runs for it when the library loads.
constinit Settings settings{};

bool isEnabledText(const char* text) noexcept {
    return std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "true") == 0;
}

bool IniReader::readEnabled() const noexcept {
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

Settings readSettings(const char* path) noexcept {
    const IniReader reader(path);
    Settings read{};
    read.enabled = reader.readEnabled();
    // A failure part-way replaces every field. It comes back as a value, never as an exception:
    // the first exception a thread throws makes the statically linked runtime take thread-local
    // storage that it never gives back, so a plug-in unloaded and loaded again a thousand times
    // with a broken file would use up the process's TLS slots and bring the game down.
    for (const ScaleKey& scale : kScaleKeys) {
        const ScaleConversion conversion = reader.readScale(scale.key);
        if (conversion.error != ScaleError::None) return kFallbackSettings;
        read.*scale.field = conversion.value;
    }
    return read;
}

void loadSettings() noexcept { settings = readSettings(kSettingsPath); }
