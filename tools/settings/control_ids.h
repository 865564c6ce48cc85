// The settings window's controls, by ID: the window creates them, and programs that drive it
// (the tests, automation tools) find them by these.
#pragma once

namespace settings_window {

inline constexpr int kEnabledBox = 100;
inline constexpr int kEnabledNote = 101;
// One row a scale, in the order of kScaleKeys: label, trackbar, key label, edit box, note.
inline constexpr int kScaleLabel = 110;
inline constexpr int kScaleTrackbar = 120;
inline constexpr int kScaleKeyLabel = 130;
inline constexpr int kScaleEdit = 140;
inline constexpr int kScaleNote = 150;
inline constexpr int kScaleLowEnd = 160;
inline constexpr int kScaleHighEnd = 170;
inline constexpr int kPicture = 200;
inline constexpr int kVerdictLabel = 210;
inline constexpr int kVerdict = 211;
inline constexpr int kStatus = 220;
inline constexpr int kRevert = 230;
inline constexpr int kNormalSizes = 231;

// The window's class name.
inline constexpr wchar_t kWindowClass[] = L"DwindlerSettingsWindow";

}  // namespace settings_window
