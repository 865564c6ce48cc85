#include "tools/settings/figures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "companion/words/messages.h"
#include "tools/settings/picture.h"
#include "tools/settings/scale_looks.h"
#include "tools/settings/utf16.h"

namespace settings_window {

namespace {

// A point of a figure: x from its middle, y up from the ground, in units of its height at 1.0.
struct Point {
    float x, y;
};

// A figure is lines (each a run of points) and ellipses (a middle and two radii).
struct Circle {
    Point middle;
    float radiusX, radiusY;
};
struct Figure {
    std::vector<std::vector<Point>> lines;
    std::vector<Circle> circles;
};

Figure man() {
    return {{{{0.0f, 0.82f}, {0.0f, 0.45f}},
             {{-0.2f, 0.5f}, {0.0f, 0.76f}, {0.2f, 0.5f}},
             {{-0.14f, 0.0f}, {0.0f, 0.45f}, {0.14f, 0.0f}}},
            {{{0.0f, 0.905f}, 0.085f, 0.085f}}};
}

Figure woman() {
    return {{{{0.0f, 0.82f}, {0.0f, 0.7f}},
             {{-0.19f, 0.48f}, {0.0f, 0.75f}, {0.19f, 0.48f}},
             {{0.0f, 0.7f}, {-0.2f, 0.14f}, {0.2f, 0.14f}, {0.0f, 0.7f}},
             {{-0.07f, 0.14f}, {-0.07f, 0.0f}},
             {{0.07f, 0.14f}, {0.07f, 0.0f}}},
            {{{0.0f, 0.905f}, 0.085f, 0.085f}}};
}

// A horse in profile, facing right: one outline, and its tail.
Figure animal() {
    return {{{{-0.42f, 0.68f}, {-0.2f, 0.7f},   {0.2f, 0.72f},   {0.32f, 0.88f},  {0.38f, 0.99f},
              {0.4f, 0.93f},   {0.55f, 0.78f},  {0.52f, 0.74f},  {0.4f, 0.78f},   {0.3f, 0.62f},
              {0.3f, 0.52f},   {0.28f, 0.0f},   {0.24f, 0.0f},   {0.22f, 0.45f},  {0.12f, 0.45f},
              {0.14f, 0.0f},   {0.1f, 0.0f},    {0.08f, 0.46f},  {-0.22f, 0.46f}, {-0.22f, 0.0f},
              {-0.26f, 0.0f},  {-0.28f, 0.42f}, {-0.32f, 0.42f}, {-0.34f, 0.0f},  {-0.38f, 0.0f},
              {-0.4f, 0.5f},   {-0.44f, 0.6f},  {-0.42f, 0.68f}},
             {{-0.43f, 0.66f}, {-0.52f, 0.55f}, {-0.5f, 0.36f}}},
            {}};
}

Figure player() {
    Figure figure = man();
    figure.lines.push_back({{-0.15f, 0.975f}, {0.15f, 0.975f}});
    figure.lines.push_back({{-0.07f, 0.975f}, {-0.07f, 1.06f}, {0.07f, 1.06f}, {0.07f, 0.975f}});
    return figure;
}

struct Placement {
    float middleX, groundY, size;  // pixels; size: pixels of the figure's 1.0 at its scale
};

POINT onScreen(Point point, const Placement& at) {
    return {static_cast<LONG>(std::lround(at.middleX + point.x * at.size)),
            static_cast<LONG>(std::lround(at.groundY - point.y * at.size))};
}

void drawFigure(HDC dc, const Figure& figure, const Placement& at) {
    for (const std::vector<Point>& line : figure.lines) {
        std::vector<POINT> points;
        for (Point point : line) points.push_back(onScreen(point, at));
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (const Circle& circle : figure.circles) {
        const POINT top =
            onScreen({circle.middle.x - circle.radiusX, circle.middle.y + circle.radiusY}, at);
        const POINT bottom =
            onScreen({circle.middle.x + circle.radiusX, circle.middle.y - circle.radiusY}, at);
        Ellipse(dc, top.x, top.y, bottom.x + 1, bottom.y + 1);
    }
}

int scaled(int pixels, unsigned dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

Figure figureOf(FigureKind kind) {
    switch (kind) {
        case FigureKind::Man:
            return man();
        case FigureKind::Woman:
            return woman();
        case FigureKind::Animal:
            return animal();
        case FigureKind::Player:
            break;
    }
    return player();
}

// A figure's caption: who, the scale as its box shows it, and, on lines of their own, that the
// game takes it only once the file is repaired, and how it is drawn when not to scale.
std::wstring caption(companion::msg::Id who, const std::string& value, float scale, bool inForce) {
    std::string text = companion::say(who) + "\n" + value;
    if (!inForce) text += "\n" + companion::say(companion::msg::picture_after_repair);
    if (scale > kLargestDrawn) {
        text += "\n" + companion::say(companion::msg::picture_drawn_at_4);
    } else if (drawnScale(scale) == 0.0f) {
        text += "\n" + companion::say(companion::msg::picture_not_drawn);
    }
    return wide(text);
}

// The width of the widest line of the captions, with room around it.
float captionWidth(HDC dc, const std::wstring (&captions)[kScaleCount], int margin) {
    int widest = 0;
    for (const std::wstring& text : captions) {
        RECT box{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_NOPREFIX);
        widest = std::max(widest, static_cast<int>(box.right));
    }
    return static_cast<float>(widest + margin);
}

// The width of the longest word of the captions: DrawText breaks lines between words, and cuts
// a word wider than its box.
int widestWord(HDC dc, const std::wstring (&captions)[kScaleCount]) {
    int widest = 0;
    for (const std::wstring& text : captions) {
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find_first_of(L" \n", start), text.size());
            SIZE size{};
            if (end > start && GetTextExtentPoint32W(dc, text.c_str() + start,
                                                     static_cast<int>(end - start), &size)) {
                widest = std::max(widest, static_cast<int>(size.cx));
            }
            start = end + 1;
        }
    }
    return widest;
}

// The font for captions in a share `slot` wide: the picture's own, or, where a word of some
// language is wider than that, one as much smaller as it takes. Nothing when the picture's fits.
HFONT smallerCaptionFont(HDC dc, HFONT font, const std::wstring (&captions)[kScaleCount],
                         float slot) {
    const int widest = widestWord(dc, captions);
    if (widest <= 0 || static_cast<float>(widest) <= slot) return nullptr;
    LOGFONTW smaller{};
    if (!GetObjectW(font, sizeof smaller, &smaller)) return nullptr;
    const float ratio = slot / static_cast<float>(widest);
    smaller.lfHeight = static_cast<LONG>(static_cast<float>(smaller.lfHeight) * ratio);
    smaller.lfWidth = 0;
    return CreateFontIndirectW(&smaller);
}

}  // namespace

void drawPicture(HDC dc, const RECT& area, const View& view,
                 const std::array<std::string, kScaleCount>& values, unsigned dpi, HFONT font) {
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int margin = scaled(8, dpi);
    const float width = static_cast<float>(area.right - area.left - 2 * margin);

    std::array<float, kScaleCount> scales{};
    for (std::size_t i = 0; i < kScaleCount; ++i) scales[i] = view.scales[i].value;
    std::wstring captions[kScaleCount];
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        captions[i] = caption(kScaleLooks[i].name, values[i], scales[i], view.scales[i].inForce);
    }
    // Each caption under its figure, none touching another: a gap between any two, and a
    // caption too wide for its share wraps between words, in a smaller font where a word alone
    // is wider than that (German and Russian have such words).
    const float slot =
        std::min(captionWidth(dc, captions, margin),
                 width / static_cast<float>(kScaleCount) - static_cast<float>(margin));
    HFONT captionFont = smallerCaptionFont(dc, font, captions, slot);
    // Room for the tallest caption as it wraps (who, the value, whether it counts only after
    // Repair, how it is drawn), and for four lines at least, so that the figures do not jump.
    int captionHeight = 4 * metrics.tmHeight;
    SelectObject(dc, captionFont ? captionFont : font);
    for (const std::wstring& text : captions) {
        RECT box{0, 0, static_cast<LONG>(slot), 0};
        DrawTextW(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        captionHeight = std::max<int>(captionHeight, box.bottom);
    }
    SelectObject(dc, font);
    captionHeight += margin;
    const int groundY = area.bottom - captionHeight;
    const float height = static_cast<float>(groundY - area.top - 2 * margin);
    const float unit = pixelsPerUnit(scales, height, width, slot);
    const std::array<float, kScaleCount> middles = figureMiddles(scales, unit, width, slot);

    HPEN faint = CreatePen(PS_SOLID, 1, RGB(200, 200, 200));
    HPEN ground = CreatePen(PS_SOLID, scaled(1, dpi), GetSysColor(COLOR_WINDOWTEXT));
    SelectObject(dc, ground);
    MoveToEx(dc, area.left + margin, groundY, nullptr);
    LineTo(dc, area.right - margin, groundY);

    for (std::size_t i = 0; i < kScaleCount; ++i) {
        const float middle = static_cast<float>(area.left + margin) + middles[i];
        SelectObject(dc, faint);
        const Figure figure = figureOf(kScaleLooks[i].figure);
        drawFigure(dc, figure, {middle, static_cast<float>(groundY), unit});

        // Switched off, the plug-in leaves every size as it is: the figures are drawn grey.
        const ScaleLook& look = kScaleLooks[i];
        const COLORREF colour =
            view.enabled ? RGB(look.red, look.green, look.blue) : RGB(140, 140, 140);
        HPEN pen = CreatePen(PS_SOLID, scaled(2, dpi), colour);
        SelectObject(dc, pen);
        drawFigure(dc, figure, {middle, static_cast<float>(groundY), unit * drawnScale(scales[i])});
        SelectObject(dc, ground);
        DeleteObject(pen);

        RECT text{static_cast<LONG>(middle - slot / 2), groundY + margin / 2,
                  static_cast<LONG>(middle + slot / 2), area.bottom};
        SetTextColor(dc, colour);
        SelectObject(dc, captionFont ? captionFont : font);
        DrawTextW(dc, captions[i].c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, font);
    }
    if (captionFont) DeleteObject(captionFont);
    if (!view.enabled) {
        RECT text{area.left + margin, area.top + margin, area.right - margin, area.bottom};
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, wide(companion::say(companion::msg::picture_off)).c_str(), -1, &text,
                  DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(faint);
    DeleteObject(ground);
}

}  // namespace settings_window
