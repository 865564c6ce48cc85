#include "settings.h"

#include <cstring>
#include <string>

#include "windows_api.h"
#include "scale_text.h"

// Constant-initialised: no code runs for it when the library loads.
constinit Settings settings{};

bool isEnabledText(const char* text) {
    return std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "true") == 0;
}

bool IniReader::readEnabled() const {
    char text[kEnabledBufferSize];
    GetPrivateProfileStringA(kSettingsSection, kEnabledKey, "TRUE", text, sizeof text,
                             path_);
    return isEnabledText(text);
}

float IniReader::readFloat(const char* key) const {
    char text[kScaleBufferSize];
    const DWORD length =
        GetPrivateProfileStringA(kSettingsSection, key, "", text, sizeof text, path_);
    return scaleFromText(std::string(text, length));
}

void loadSettingsFrom(const char* path) {
    const IniReader reader(path);
    settings.enabled = reader.readEnabled();
    try {
        // Each scale is stored as soon as it is read; a failure part-way replaces them all.
        for (const ScaleKey& scale : kScaleKeys) settings.*scale.field = reader.readFloat(scale.key);
    } catch (...) {
        settings = kFallbackSettings;
    }
}

void loadSettings() { loadSettingsFrom(kSettingsPath); }
