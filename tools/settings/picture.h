// The picture of the four sizes: a man, a woman, an animal and the player side by side on one
// ground line, each drawn to its scale over a faint outline at 1.0.
#pragma once

#include <array>

#include "tools/settings/scale_looks.h"
#include "tools/settings/session.h"

namespace settings_window {

// Sizes above this are drawn at it, so that the others stay large enough to compare.
inline constexpr float kLargestDrawn = 4.0f;

// The size a scale is drawn at: the scale, or nothing below zero, or kLargestDrawn at most.
float drawnScale(float scale);

// How many pixels 1.0 takes in a picture of this height and width for these scales: the
// tallest figure (1.0 at least) fills the height, and the four fit side by side in the width,
// each as wide as the widest of itself, its outline at 1.0 and `captionWidth` pixels, the room
// its caption takes.
float pixelsPerUnit(const std::array<float, kScaleCount>& scales, float height, float width,
                    float captionWidth);

// Where each figure's middle stands, from the picture's left, each as wide as above: the room
// left over is shared evenly between and around them.
std::array<float, kScaleCount> figureMiddles(const std::array<float, kScaleCount>& scales,
                                             float unit, float width, float captionWidth);

}  // namespace settings_window
