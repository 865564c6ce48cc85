#include "tools/settings/picture.h"

#include <algorithm>
#include <cmath>

namespace settings_window {

namespace {

// A figure at 1.0 is this tall, in the units of 1.0: the player's hat rises above its head.
constexpr float kFigureHeight = 1.08f;

// How wide a figure stands, in pixels: its own width or its outline's, or its caption's.
float standingWidth(std::size_t figure, float scale, float unit, float captionWidth) {
    return std::max(kScaleLooks[figure].figureWidth * std::max(1.0f, drawnScale(scale)) * unit,
                    captionWidth);
}

float widthOfAll(const std::array<float, kScaleCount>& scales, float unit, float captionWidth) {
    float width = 0.0f;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        width += standingWidth(i, scales[i], unit, captionWidth);
    }
    return width;
}

}  // namespace

float drawnScale(float scale) {
    if (!(scale > 0.0f)) return 0.0f;  // nan too
    return std::min(scale, kLargestDrawn);
}

float pixelsPerUnit(const std::array<float, kScaleCount>& scales, float height, float width,
                    float captionWidth) {
    float tallest = 1.0f;
    for (float scale : scales) tallest = std::max(tallest, drawnScale(scale));
    float unit = std::max(0.0f, height / (tallest * kFigureHeight));
    if (widthOfAll(scales, unit, captionWidth) <= width) return unit;
    // The width of all grows with the unit: halve the interval until the widest unit that fits
    // is known to a hundredth of a pixel.
    float low = 0.0f;
    while (unit - low > 0.01f) {
        const float middle = (low + unit) / 2.0f;
        (widthOfAll(scales, middle, captionWidth) <= width ? low : unit) = middle;
    }
    return low;
}

std::array<float, kScaleCount> figureMiddles(const std::array<float, kScaleCount>& scales,
                                             float unit, float width, float captionWidth) {
    const float used = widthOfAll(scales, unit, captionWidth);
    const float gap = std::max(0.0f, width - used) / static_cast<float>(kScaleCount + 1);
    std::array<float, kScaleCount> middles{};
    float x = gap;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        const float figure = standingWidth(i, scales[i], unit, captionWidth);
        middles[i] = x + figure / 2.0f;
        x += figure + gap;
    }
    return middles;
}

}  // namespace settings_window
