// The settings window's controls, by ID: the window creates them, and programs that drive it
// (the tests, automation tools) find them by these. What scrolls (the game folder's row, the
// Enabled box, the rows of sizes, the picture and the verdict) is in the pane kRowsPane; the
// footer's controls (the plug-in's row, the banner, the status and their buttons) are the
// window's own.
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
// Never shown: the status's text measured as its edit control wraps it.
inline constexpr int kStatusMeasure = 221;
inline constexpr int kRevert = 230;
inline constexpr int kNormalSizes = 231;
inline constexpr int kCopyHelp = 232;
// Started outside a game folder: the game folder's row; editing a game folder's file (found,
// or the current folder), the plug-in's row.
inline constexpr int kFolderLabel = 240;
inline constexpr int kFolderList = 241;
inline constexpr int kBrowse = 242;
inline constexpr int kPluginSentence = 250;
inline constexpr int kInstall = 251;
inline constexpr int kRemove = 252;
// While the file has mistakes: the banner above the settings, and its Repair... button.
inline constexpr int kBanner = 260;
inline constexpr int kRepair = 261;
// The pane that scrolls, and the line between it and the footer.
inline constexpr int kRowsPane = 270;
inline constexpr int kFooterRule = 271;
// The Repair dialog: the certain changes, and each choice's label and drop-down, in order.
inline constexpr int kRepairIntro = 300;
inline constexpr int kRepairList = 301;
inline constexpr int kRepairChoiceLabel = 310;
inline constexpr int kRepairChoice = 360;

// The window's class name.
inline constexpr wchar_t kWindowClass[] = L"DwindlerSettingsWindow";

}  // namespace settings_window
