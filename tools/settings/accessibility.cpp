#include "tools/settings/accessibility.h"

// The annotation properties' GUIDs are defined here, in the one file that uses them.
#include <initguid.h>
// After initguid.h, whose definitions it takes.
#include <commctrl.h>
#include <oleacc.h>

#include <iterator>

namespace settings_window {

namespace {

std::wstring windowText(HWND control) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A key written after the caption in parentheses, "(&M)", as East Asian captions give it:
// where it starts, or npos.
std::size_t bracketedKey(const std::wstring& caption) {
    const std::size_t n = caption.size();
    if (n < 4 || caption.compare(n - 4, 2, L"(&") != 0 || caption[n - 1] != L')') {
        return std::wstring::npos;
    }
    return n - 4;
}

}  // namespace

std::wstring withoutAccessKey(const std::wstring& caption) {
    const std::size_t bracket = bracketedKey(caption);
    if (bracket != std::wstring::npos) {
        // The caption before it, without the space some put between.
        const std::size_t end =
            bracket == 0 ? std::wstring::npos : caption.find_last_not_of(L' ', bracket - 1);
        return end == std::wstring::npos ? L"" : caption.substr(0, end + 1);
    }
    std::wstring said;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // "&&" is a shown "&"; a lone "&" marks the key and is not said.
        if (caption[i] == L'&' && ++i == caption.size()) break;
        said += caption[i];
    }
    return said;
}

AccessibleNames::~AccessibleNames() {
    if (services_) services_->Release();
}

IAccPropServices* AccessibleNames::services() {
    if (!looked_) {
        looked_ = true;
        void* made = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAccPropServices, &made))) {
            services_ = static_cast<IAccPropServices*>(made);
        }
    }
    return services_;
}

void AccessibleNames::setText(HWND control, const GUID& property, const std::wstring& text) {
    IAccPropServices* annotations = services();
    if (!control || !annotations) return;
    if (SUCCEEDED(annotations->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT),
                                              CHILDID_SELF, property, text.c_str()))) {
        annotated_.insert(control);
    }
}

void AccessibleNames::nameByLabel(HWND label, std::initializer_list<HWND> controls) {
    const std::wstring name = withoutAccessKey(windowText(label));
    for (HWND control : controls) {
        setText(control, PROPID_ACC_NAME, name);
        // A trackbar shows no text: its window text is only ever its name.
        wchar_t type[32] = L"";
        GetClassNameW(control, type, static_cast<int>(std::size(type)));
        if (std::wstring(type) == TRACKBAR_CLASSW) SetWindowTextW(control, name.c_str());
    }
}

void AccessibleNames::namePicture(HWND picture, const std::wstring& name) {
    setText(picture, PROPID_ACC_NAME, name);
    IAccPropServices* annotations = services();
    if (!picture || !annotations) return;
    VARIANT role;
    VariantInit(&role);
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_GRAPHIC;
    annotations->SetHwndProp(picture, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_ROLE, role);
}

void AccessibleNames::describePicture(HWND picture, const std::wstring& shows) {
    setText(picture, PROPID_ACC_DESCRIPTION, shows);
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, picture, OBJID_CLIENT, CHILDID_SELF);
}

void AccessibleNames::sliderValue(HWND slider, const std::wstring& value) {
    auto known = values_.find(slider);
    if (known != values_.end() && known->second == value) return;
    setText(slider, PROPID_ACC_VALUE, value);
    // The first value is the slider's own, not a change.
    if (known != values_.end()) {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, slider, OBJID_CLIENT, CHILDID_SELF);
    }
    values_[slider] = value;
}

void AccessibleNames::forget() {
    if (services_) {
        for (HWND control : annotated_) {
            MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_VALUE, PROPID_ACC_DESCRIPTION,
                                       PROPID_ACC_ROLE};
            services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      properties, static_cast<int>(std::size(properties)));
        }
    }
    annotated_.clear();
    values_.clear();
}

}  // namespace settings_window
