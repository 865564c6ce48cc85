// Draws the picture of the sizes with GDI (picture.h has its measures).
#pragma once

#include <windows.h>

#include "tools/settings/session.h"

namespace settings_window {

// Paints the whole picture into `area` of `dc`, for the scales and switch the view holds, at
// `dpi` dots per inch.
void drawPicture(HDC dc, const RECT& area, const View& view, unsigned dpi, HFONT font);

}  // namespace settings_window
