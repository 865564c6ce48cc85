// How the window shows each scale: one row a scale, in the order of kScaleKeys. A new scale is
// one more row here; the rows of controls, the figures and the captions all come from it.
#pragma once

#include <cstddef>
#include <iterator>

#include "settings.h"

namespace settings_window {

enum class FigureKind { Man, Woman, Animal, Player };

struct ScaleLook {
    const char* label;  // the row's label, with its mnemonic
    const char* name;   // the caption under its figure
    const char* what;   // what the key sizes, for the tooltips
    FigureKind figure;
    float figureWidth;  // how wide the figure is at 1.0, in units of its height at 1.0
    unsigned char red, green, blue;
};

inline constexpr ScaleLook kScaleLooks[] = {
    {"&Men", "Men", "male humans", FigureKind::Man, 0.45f, 30, 80, 170},
    {"&Women", "Women", "female humans", FigureKind::Woman, 0.45f, 170, 40, 90},
    {"&Animals", "Animals", "every character that is not human", FigureKind::Animal, 1.1f, 130, 80,
     20},
    {"&Player", "Player", "your own character", FigureKind::Player, 0.45f, 20, 120, 60},
};
static_assert(std::size(kScaleLooks) == std::size(kScaleKeys),
              "one look for each scale key, in the order of kScaleKeys");

}  // namespace settings_window
