#include "settings.h"

#include <cstring>
#include <string>

#include "platform/windows_api.h"
#include "scale_text.h"

// Constant-initialised: no code runs for it when the library loads.
constinit Settings settings{};

bool isEnabledText(const char* text) {
    return std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "true") == 0;
}

bool IniReader::readEnabled() const {
    char text[kEnabledBufferSize];
    GetPrivateProfileStringA(kSettingsSection, settings_key::enabled, "TRUE", text, sizeof text,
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
        settings.pedScaleMale = reader.readFloat(settings_key::pedScaleMale);
        settings.pedScaleFemale = reader.readFloat(settings_key::pedScaleFemale);
        settings.pedScaleAnimals = reader.readFloat(settings_key::pedScaleAnimals);
        settings.playerScale = reader.readFloat(settings_key::playerScale);
    } catch (...) {
        settings = kFallbackSettings;
    }
}

void loadSettings() { loadSettingsFrom(kSettingsPath); }
