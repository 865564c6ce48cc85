// The plug-in's settings: the record every pass reads and the reader that fills it from the INI
// file on every cycle.
#pragma once

#include "scale_text.h"

struct Settings {
    bool enabled;           // master switch
    float pedScaleMale;     // size factor of male humans
    float pedScaleFemale;   // size factor of female humans
    float pedScaleAnimals;  // size factor of every ped that is not human
    float playerScale;      // size factor of the player's own ped
};

// The one process-wide record. Zero at load (disabled, every scale 0.0); only the settings
// loader writes it.
extern Settings settings;

// What every field becomes when any of the four scales cannot be read.
inline constexpr Settings kFallbackSettings{true, 0.5f, 0.5f, 0.5f, 1.0f};

// The settings file, relative to the process's current directory.
inline constexpr char kSettingsPath[] = ".\\Dwindler.ini";
inline constexpr char kSettingsSection[] = "SETTINGS";

// The master switch's key; it is read first, as text.
inline constexpr char kEnabledKey[] = "Enabled";

// One scale of the settings file: its key, the field it fills and, as named in reports, the
// field's name. Every list of the scales derives from this one table.
struct ScaleKey {
    const char* key;
    float Settings::*field;
    const char* fieldName;

    // What the field becomes when any scale cannot be read.
    constexpr float fallback() const { return kFallbackSettings.*field; }
};

// The four scales, in the order they are read.
inline constexpr ScaleKey kScaleKeys[] = {
    {"PedScaleMale", &Settings::pedScaleMale, "pedScaleMale"},
    {"PedScaleFemale", &Settings::pedScaleFemale, "pedScaleFemale"},
    {"PedScaleAnimals", &Settings::pedScaleAnimals, "pedScaleAnimals"},
    {"PlayerScale", &Settings::playerScale, "playerScale"},
};

// Buffer sizes of one lookup, terminator included.
inline constexpr unsigned kEnabledBufferSize = 255;
inline constexpr unsigned kScaleBufferSize = 1024;

// Reads keys of the SETTINGS section of one INI file. Holds only the path, which it neither
// copies nor owns.
class IniReader {
  public:
    explicit IniReader(const char* path) : path_(path) {}

    // What the key's text converts to: the value, or why there is none (a missing key or empty
    // value reads as no number).
    ScaleConversion readScale(const char* key) const noexcept;

    // Whether the Enabled key switches the plug-in on: its text ("TRUE" when the key is missing)
    // is "TRUE" or "true".
    bool readEnabled() const noexcept;

  private:
    const char* path_;
};

// True exactly for "TRUE" and "true".
bool isEnabledText(const char* text) noexcept;

// The record the file at `path` yields: Enabled and the four scales as read, or the whole
// fallback set when any scale cannot be read. Lookups stop at the first scale that fails.
Settings readSettings(const char* path) noexcept;

// Rewrites every field of `settings` from the plug-in's settings file; the only writer of the
// record.
void loadSettings() noexcept;
