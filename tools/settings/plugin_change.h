// Installing and removing the plug-in from the window: the elevated copy of this program that
// makes a change needing administrator rights, and the thread that waits for it.
#pragma once

#include <windows.h>

#include <string>

namespace settings_window {

// For the tests, which cannot elevate under Wine: a program started in place of the elevated
// copy of this one, with the same arguments.
inline constexpr wchar_t kElevatedStandIn[] = L"DWINDLER_ELEVATED_STAND_IN";

// This program, started elevated with arguments that make a change and exit, and watched by a
// thread of its own that posts its exit status to the window. One at a time.
class ElevatedCopy {
  public:
    ElevatedCopy() = default;
    ~ElevatedCopy() { stopWatching(); }
    ElevatedCopy(const ElevatedCopy&) = delete;
    ElevatedCopy& operator=(const ElevatedCopy&) = delete;

    enum class Start { Started, NotAllowed, Unwatched };
    // Starts the copy with `arguments` (the player is asked by Windows) and the thread that
    // posts `ended` to `window` with the copy's exit status in wParam when it ends. NotAllowed:
    // the copy was not started; Unwatched: it was, but no thread watches it, and it makes its
    // change all the same.
    Start start(HWND window, UINT ended, const std::wstring& arguments);
    // After the copy ended and its status was taken: the thread, which has ended, joined.
    void ended() { stopWatching(); }
    // As the window goes: the thread ends without posting; the copy goes on, unwatched.
    void stopWatching();
    // Whether a copy started here is still watched (its end not yet taken).
    bool watching() const { return thread_ != nullptr; }
    // Waits up to `milliseconds` for the watched copy to end.
    void waitForCopy(DWORD milliseconds) const {
        if (process_) WaitForSingleObject(process_, milliseconds);
    }

  private:
    HANDLE thread_ = nullptr, stop_ = nullptr, process_ = nullptr;
};

}  // namespace settings_window
