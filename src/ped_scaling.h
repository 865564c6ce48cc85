// The scaling pass: sizes every ped by category from the current settings.
#pragma once

// Largest number of ped handles one pass asks the host for and processes.
inline constexpr int kPedListCapacity = 1024;

// One pass. Does nothing while the settings are disabled; otherwise gives every listed ped other
// than the player's the scale of its category (male, female, animal) and last gives the player's
// ped the player scale.
void updatePedScales();
