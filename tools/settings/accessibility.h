// What a screen reader says of the settings window's sliders, boxes and picture, where the
// window order alone does not say it: each row's slider and box are named by the row's label
// (the box follows its key's label, "PedScaleMale =", in the window order), a slider's value is
// the size as the box writes it (0.7, where the trackbar itself would say its position, 70), and
// the picture has a name of its own and says the sizes it draws.
//
// Said through Active Accessibility's annotations (IAccPropServices), which the system's
// accessible objects of these controls, and UI Automation through them, read. An oleacc without
// annotations (Wine's) still names a slider by its window text, which is set to the name too.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>

struct IAccPropServices;

namespace settings_window {

// A caption as a screen reader says it: "&Men" is "Men", "男性(&M)" is "男性", "&&" is "&".
std::wstring withoutAccessKey(const std::wstring& caption);

class AccessibleNames {
  public:
    AccessibleNames() = default;
    ~AccessibleNames();
    AccessibleNames(const AccessibleNames&) = delete;
    AccessibleNames& operator=(const AccessibleNames&) = delete;

    // Each control takes the label's caption, without its access key, as its name.
    void nameByLabel(HWND label, std::initializer_list<HWND> controls);
    // The picture: a graphic named `name`, whose description is what it shows.
    void namePicture(HWND picture, const std::wstring& name);
    void describePicture(HWND picture, const std::wstring& shows);
    // A slider's value as text; a change is announced once the new text is in place.
    void sliderValue(HWND slider, const std::wstring& value);
    // Before the controls are destroyed: their annotations go with them.
    void forget();

  private:
    IAccPropServices* services();
    void setText(HWND control, const GUID& property, const std::wstring& text);

    IAccPropServices* services_ = nullptr;
    bool looked_ = false;  // for services_: asked for once
    std::set<HWND> annotated_;
    std::map<HWND, std::wstring> values_;
};

}  // namespace settings_window
