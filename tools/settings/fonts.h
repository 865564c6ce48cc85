// The window's fonts at its DPI, and text measured with them.
#pragma once

#include <windows.h>

#include <string>

#include "tools/settings/layout.h"

namespace settings_window {

// The DPI of `window`'s monitor; the system's for none.
unsigned dpiOf(HWND window);

// The message font, which the controls use, and the verdict's font of one width for every
// letter, as tall. The window owns them; a new pair replaces the old once the controls use it.
class Fonts {
  public:
    Fonts() = default;
    ~Fonts() { release(); }
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Both fonts made anew for `dpi`, in the face of the language in use; false, the old ones
    // kept, when the system would not make one.
    bool make(unsigned dpi);
    // The fonts made last, now in use: the ones before them are deleted.
    void adopt();
    void release();

    HFONT message() const { return message_; }
    HFONT verdict() const { return verdict_; }
    // Made by make(), not yet adopted.
    HFONT newMessage() const { return newMessage_; }
    HFONT newVerdict() const { return newVerdict_; }

  private:
    HFONT message_ = nullptr, verdict_ = nullptr;
    HFONT newMessage_ = nullptr, newVerdict_ = nullptr;
};

// Text measured with a font, as the controls draw it; an edit control's text with `edit`, a
// hidden multi-line edit control in that font, as the control wraps it.
class GdiMeasure : public TextMeasure {
  public:
    GdiMeasure(HWND window, HFONT font, HWND edit = nullptr);
    ~GdiMeasure() override;
    GdiMeasure(const GdiMeasure&) = delete;
    GdiMeasure& operator=(const GdiMeasure&) = delete;

    int width(const std::string& text) const override;
    int height(const std::string& text, int width) const override;
    int editHeight(const std::string& text, int width) const override;
    int lineHeight() const override { return lineHeight_; }

  private:
    HWND window_;
    HWND edit_;
    HDC dc_;
    HGDIOBJ previous_;
    int lineHeight_ = 0;
};

}  // namespace settings_window
