/*
 * Paints the view of a SettingsWindow in a window class of its own. Creation leaves the object's
 * pointer in the window's user data, and painting reads it back, makes the captions from the
 * view's scales and hands both to drawPicture. The object is only read here, so a changed view
 * shows at the next WM_PAINT.
 */
#include "tools/settings/picture_window.h"

#include <array>
#include <string>

#include "tools/settings/figures.h"
#include "tools/settings/window_model.h"
#include "tools/settings/window_parts.h"

namespace settings_window {

namespace {

LRESULT CALLBACK pictureProcedure(HWND picture, UINT message, WPARAM w, LPARAM l) {
    // Does not return: DefWindowProcW must still answer the message with TRUE, or the creation
    // stops.
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(
            picture, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
    }
    // Reported as erased, since painting covers the whole client area.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcW(picture, message, w, l);
    const auto* owner =
        reinterpret_cast<const SettingsWindow*>(GetWindowLongPtrW(picture, GWLP_USERDATA));
    // Begun and ended even when nothing is drawn: otherwise the area stays invalid and WM_PAINT
    // keeps coming.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(picture, &paint);
    RECT area;
    GetClientRect(picture, &area);
    if (owner && area.right > 0 && area.bottom > 0) {
        // Drawn off screen first, so that a dragged slider does not make it flicker.
        HDC memory = CreateCompatibleDC(dc);
        // Made to match `dc`, not `memory`: a new memory DC holds a monochrome bitmap, and a match
        // for it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(dc, area.right, area.bottom);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        std::array<std::string, kScaleCount> captions;
        for (std::size_t i = 0; i < kScaleCount; ++i) {
            captions[i] = captionText(owner->view().scales[i]);
        }
        drawPicture(memory, area, owner->view(), captions, owner->dpi(), owner->font());
        BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected in a DC.
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
    EndPaint(picture, &paint);
    return 0;
}

}  // namespace

bool registerPictureClass(HINSTANCE instance) {
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof(picture);
    picture.lpfnWndProc = pictureProcedure;
    picture.hInstance = instance;
    picture.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    picture.lpszClassName = kPictureClass;
    return RegisterClassExW(&picture) != 0;
}

}  // namespace settings_window
