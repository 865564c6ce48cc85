#include "tools/settings/picture.h"

#include <algorithm>
#include <cmath>

namespace settings_window {

namespace {

// A figure at 1.0 is this tall, in the units of 1.0: the player's hat rises above its head.
constexpr float kFigureHeight = 1.08f;

// How wide a figure stands, in units of 1.0: its own width or its outline's, the wider.
float standingWidth(std::size_t figure, float scale) {
    return kFigureWidths[figure] * std::max(1.0f, drawnScale(scale));
}

}  // namespace

float drawnScale(float scale) {
    if (!(scale > 0.0f)) return 0.0f;  // nan too
    return std::min(scale, kLargestDrawn);
}

float pixelsPerUnit(const std::array<float, kScaleCount>& scales, float height, float width) {
    float tallest = 1.0f;
    for (float scale : scales) tallest = std::max(tallest, drawnScale(scale));
    float widths = 0.0f;
    for (std::size_t i = 0; i < kScaleCount; ++i) widths += standingWidth(i, scales[i]);
    const float byHeight = height / (tallest * kFigureHeight);
    const float byWidth = width / widths;
    return std::max(0.0f, std::min(byHeight, byWidth));
}

std::array<float, kScaleCount> figureMiddles(const std::array<float, kScaleCount>& scales,
                                             float unit, float width) {
    float used = 0.0f;
    for (std::size_t i = 0; i < kScaleCount; ++i) used += standingWidth(i, scales[i]) * unit;
    const float gap = std::max(0.0f, width - used) / static_cast<float>(kScaleCount + 1);
    std::array<float, kScaleCount> middles{};
    float x = gap;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        const float figure = standingWidth(i, scales[i]) * unit;
        middles[i] = x + figure / 2.0f;
        x += figure + gap;
    }
    return middles;
}

}  // namespace settings_window
