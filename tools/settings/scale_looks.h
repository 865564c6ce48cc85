// How the window shows each scale: one row a scale, in the order of kScaleKeys. A new scale is
// one more row here; the rows of controls, the figures and the captions all come from it.
#pragma once

#include <cstddef>
#include <iterator>

#include "messages_table.h"
#include "settings.h"

namespace settings_window {

enum class FigureKind { Man, Woman, Animal, Player };

struct ScaleLook {
    companion::msg::Id label;  // the row's label, with its mnemonic
    companion::msg::Id name;   // the caption under its figure
    // The slider's and the box's tooltips: a whole sentence each, never one with the scale's
    // words put in, which no language with cases could inflect.
    companion::msg::Id sliderTip;
    companion::msg::Id boxTip;
    FigureKind figure;
    float figureWidth;  // how wide the figure is at 1.0, in units of its height at 1.0
    unsigned char red, green, blue;
};

inline constexpr ScaleLook kScaleLooks[] = {
    {companion::msg::label_men, companion::msg::name_men, companion::msg::tip_slider_men,
     companion::msg::tip_box_men, FigureKind::Man, 0.45f, 30, 80, 170},
    {companion::msg::label_women, companion::msg::name_women, companion::msg::tip_slider_women,
     companion::msg::tip_box_women, FigureKind::Woman, 0.45f, 170, 40, 90},
    {companion::msg::label_animals, companion::msg::name_animals,
     companion::msg::tip_slider_animals, companion::msg::tip_box_animals, FigureKind::Animal, 1.1f,
     130, 80, 20},
    {companion::msg::label_player, companion::msg::name_player, companion::msg::tip_slider_player,
     companion::msg::tip_box_player, FigureKind::Player, 0.45f, 20, 120, 60},
};
static_assert(std::size(kScaleLooks) == std::size(kScaleKeys),
              "one look for each scale key, in the order of kScaleKeys");

}  // namespace settings_window
