// The picture's measures: which figure is larger, and by how much, must read true at a glance.
#include "tools/settings/picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "tests/support/case_name.h"

namespace {

using settings_window::drawnScale;
using settings_window::figureMiddles;
using settings_window::kScaleLooks;
using settings_window::pixelsPerUnit;

struct DrawnCase {
    const char* name;
    float scale;
    float drawn;
};

void PrintTo(const DrawnCase& c, std::ostream* out) { *out << c.name; }

class DrawnScale : public testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnScale, IsTheScaleWithinWhatCanBeDrawn) {
    EXPECT_EQ(drawnScale(GetParam().scale), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawnScale,
    testing::Values(DrawnCase{"Half", 0.5f, 0.5f}, DrawnCase{"One", 1.0f, 1.0f},
                    DrawnCase{"Large", 3.5f, 3.5f}, DrawnCase{"TooLarge", 1000.0f, 4.0f},
                    DrawnCase{"Infinite", std::numeric_limits<float>::infinity(), 4.0f},
                    DrawnCase{"Zero", 0.0f, 0.0f}, DrawnCase{"Negative", -2.0f, 0.0f},
                    DrawnCase{"NotANumber", std::nanf(""), 0.0f}),
    test_support::CaseName());

// Drawn at the same unit, sizes keep their ratios: a figure at 0.5 is half its outline's height.
TEST(Picture, OneUnitForEveryFigureSoSizesCompare) {
    const std::array<float, 4> scales{0.8f, 0.7f, 1.5f, 1.0f};
    const float unit = pixelsPerUnit(scales, 300.0f, 1000.0f, 0.0f);
    // The animal at 1.5 is the tallest and fills the height: 1.5 times a figure at 1.0, whose
    // hat makes 1.08.
    EXPECT_FLOAT_EQ(unit, 300.0f / (1.5f * 1.08f));
}

TEST(Picture, TheOutlineAtOneFitsWhenEveryScaleIsSmaller) {
    const std::array<float, 4> scales{0.2f, 0.2f, 0.2f, 0.2f};
    EXPECT_FLOAT_EQ(pixelsPerUnit(scales, 300.0f, 1000.0f, 0.0f), 300.0f / 1.08f);
}

TEST(Picture, ANarrowPictureShrinksTheUnitSoTheFiguresFitSideBySide) {
    const std::array<float, 4> scales{1.0f, 1.0f, 2.0f, 1.0f};
    const float unit = pixelsPerUnit(scales, 1000.0f, 300.0f, 0.0f);
    const float widths = kScaleLooks[0].figureWidth + kScaleLooks[1].figureWidth +
                         2.0f * kScaleLooks[2].figureWidth + kScaleLooks[3].figureWidth;
    EXPECT_NEAR(unit, 300.0f / widths, 0.01f);
    EXPECT_LE(unit, 300.0f / widths) << "never wider than the picture";

    // Side by side, in order, none overlapping, all within the width.
    const std::array<float, 4> middles = figureMiddles(scales, unit, 300.0f, 0.0f);
    float right = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const float half = kScaleLooks[i].figureWidth * std::max(1.0f, scales[i]) * unit / 2.0f;
        EXPECT_GE(middles[i] - half, right - 1e-3f) << "figure " << i;
        right = middles[i] + half;
    }
    EXPECT_LE(right, 300.0f + 1e-3f);
}

// Captions wider than small figures keep them apart: each figure stands as wide as its caption,
// and the unit shrinks until all four fit.
TEST(Picture, CaptionsKeepSmallFiguresApart) {
    const std::array<float, 4> scales{0.3f, 0.3f, 3.0f, 0.3f};
    const float caption = 60.0f;
    const float unit = pixelsPerUnit(scales, 1000.0f, 300.0f, caption);
    // The animal at 3 and three captions fill the width, to a hundredth of a pixel.
    EXPECT_NEAR(3.0f * kScaleLooks[2].figureWidth * unit + 3.0f * caption, 300.0f, 0.05f);
    const std::array<float, 4> middles = figureMiddles(scales, unit, 300.0f, caption);
    for (std::size_t i = 0; i + 1 < 4; ++i) {
        const float halfHere =
            i == 2 ? 3.0f * kScaleLooks[2].figureWidth * unit / 2.0f : caption / 2.0f;
        const float halfNext =
            i + 1 == 2 ? 3.0f * kScaleLooks[2].figureWidth * unit / 2.0f : caption / 2.0f;
        EXPECT_GE(middles[i + 1] - middles[i], halfHere + halfNext - 0.05f) << "figures " << i;
    }
}

// Figures smaller than 1.0 still stand as wide as their outlines at 1.0, which stay inside the
// picture, and the room left over is shared equally: the same gap before, between and after them.
TEST(Picture, SmallFiguresKeepTheirOutlinesInsideAndShareTheSpareRoom) {
    const std::array<float, 4> scales{0.2f, 0.3f, 0.1f, 0.25f};
    const float width = 1000.0f;
    const float unit = pixelsPerUnit(scales, 100.0f, width, 0.0f);
    const std::array<float, 4> middles = figureMiddles(scales, unit, width, 0.0f);
    std::vector<float> gaps;
    float right = 0.0f;
    for (std::size_t i = 0; i < 4; ++i) {
        const float half = kScaleLooks[i].figureWidth * unit / 2.0f;  // the outline at 1.0
        gaps.push_back(middles[i] - half - right);
        right = middles[i] + half;
    }
    gaps.push_back(width - right);
    for (float gap : gaps) {
        EXPECT_GT(gap, 0.0f);
        EXPECT_NEAR(gap, gaps.front(), 1e-3f);
    }
}

}  // namespace
