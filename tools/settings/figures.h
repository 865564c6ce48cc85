// Draws the picture of the sizes with GDI (picture.h has its measures).
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "tools/settings/session.h"

namespace settings_window {

// Paints the whole picture into `area` of `dc`, for the scales and switch the view holds, at
// `dpi` dots per inch; `values` are the captions' values, as the boxes show them.
void drawPicture(HDC dc, const RECT& area, const View& view,
                 const std::array<std::string, kScaleCount>& values, unsigned dpi, HFONT font);

}  // namespace settings_window
