#include "tools/settings/fonts.h"

#include <algorithm>
#include <cwchar>

#include "companion/words/messages.h"
#include "tools/settings/utf16.h"

namespace settings_window {

namespace {

// The system's message font at `dpi`: what dialogs and message boxes use, in the face and size
// the player chose.
LOGFONTW messageFont(unsigned dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    using ForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    if (auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")))) {
        if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
            return metrics.lfMessageFont;
        }
    }
    // Older systems give it at the system's DPI.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const unsigned system = dpiOf(nullptr);
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system));
    return metrics.lfMessageFont;
}

// The verdict's font: one width for every letter, and twice that for a Chinese, Japanese or
// Korean character, so that the report's columns line up as in a console. Consolas has no such
// characters; each of these languages has a font of its own that Windows ships.
const wchar_t* verdictFace(companion::Language language) {
    switch (language) {
        case companion::Language::ja:
            return L"MS Gothic";
        case companion::Language::ko:
            return L"GulimChe";
        case companion::Language::zhHans:
            return L"NSimSun";
        case companion::Language::zhHant:
            return L"MingLiU";
        default:
            return L"Consolas";
    }
}

void deleteFont(HFONT& font) {
    if (font) DeleteObject(font);
    font = nullptr;
}

}  // namespace

unsigned dpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Windows 10 and later know each monitor's scaling; earlier ones one for the whole system.
    if (auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")))) {
        if (window) return getDpi(window);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

bool Fonts::make(unsigned dpi) {
    deleteFont(newMessage_);
    deleteFont(newVerdict_);
    LOGFONTW message = messageFont(dpi);
    HFONT font = CreateFontIndirectW(&message);
    // The report lines up its columns with spaces: a font of one width for every letter, as
    // tall as the message font.
    LOGFONTW fixed{};
    fixed.lfHeight = message.lfHeight;
    fixed.lfCharSet = DEFAULT_CHARSET;
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    fixed.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(fixed.lfFaceName, verdictFace(companion::languageInUse()));
    HFONT verdictFont = CreateFontIndirectW(&fixed);
    if (!font || !verdictFont) {  // keep the fonts there are
        deleteFont(font);
        deleteFont(verdictFont);
        return false;
    }
    newMessage_ = font;
    newVerdict_ = verdictFont;
    return true;
}

void Fonts::adopt() {
    if (!newMessage_) return;
    deleteFont(message_);
    deleteFont(verdict_);
    message_ = newMessage_;
    verdict_ = newVerdict_;
    newMessage_ = newVerdict_ = nullptr;
}

void Fonts::release() {
    deleteFont(message_);
    deleteFont(verdict_);
    deleteFont(newMessage_);
    deleteFont(newVerdict_);
}

GdiMeasure::GdiMeasure(HWND window, HFONT font, HWND edit)
    : window_(window), edit_(edit), dc_(GetDC(window)) {
    previous_ = SelectObject(dc_, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    lineHeight_ = metrics.tmHeight;
}

GdiMeasure::~GdiMeasure() {
    SelectObject(dc_, previous_);
    ReleaseDC(window_, dc_);
}

int GdiMeasure::width(const std::string& text) const {
    const std::wstring shown = wide(text);
    RECT box{0, 0, 0, 0};
    // The labels' mnemonics are drawn as an underline, not as '&'.
    DrawTextW(dc_, shown.c_str(), -1, &box, DT_CALCRECT | DT_SINGLELINE);
    return box.right;
}

int GdiMeasure::height(const std::string& text, int width) const {
    const std::wstring shown = wide(text);
    RECT box{0, 0, width, 0};
    DrawTextW(dc_, shown.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return box.bottom;
}

// The control itself wraps the text at that width: no reckoning of its margins or of where it
// breaks a line can drift from what it shows.
int GdiMeasure::editHeight(const std::string& text, int width) const {
    if (!edit_) return height(text, width);
    SetWindowPos(edit_, nullptr, 0, 0, std::max(width, 1), lineHeight_,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(edit_, wide(text).c_str());
    return static_cast<int>(SendMessageW(edit_, EM_GETLINECOUNT, 0, 0)) * lineHeight_;
}

}  // namespace settings_window
