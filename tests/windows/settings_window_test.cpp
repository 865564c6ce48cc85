// Drives the shipped DwindlerSettings.exe as a player and a screen reader do, through its
// standard controls with window messages only, and checks the settings file after each step:
// its bytes, and what the plug-in's own reading (Windows' lookup) makes of them.
//
//   settings_window_test DWINDLERSETTINGS_EXE DPI
//
// Runs on a display (Xvfb under Wine); DPI is the display's scaling, 96 for 100 %.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
// The annotation properties' GUIDs, defined here: oleacc's import library has none.
#include <initguid.h>
// After initguid.h, whose definitions it takes.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings.h"
#include "tools/settings/control_ids.h"

namespace {

namespace fs = std::filesystem;
using namespace settings_window;
using Clock = std::chrono::steady_clock;

std::wstring gProgram;
int gDpi = 96;

// Longer than any wait the window may take; the steps wait for what they expect, never a set time.
constexpr auto kPatience = std::chrono::seconds(20);

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// The bytes as a C string literal, for the log.
std::string shown(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '"')
            text += "\\\"";
        else if (c < 0x20 || c > 0x7e) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else
            text += static_cast<char>(c);
    }
    return "\"" + text + "\"";
}

std::wstring textOf(HWND control) {
    wchar_t text[2048] = L"";
    SendMessageW(control, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

std::string narrow(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
    return bytes;
}

// Waits until `done` holds; false when it never did. Returns how long it took in `waited`.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds* waited = nullptr,
             Clock::duration patience = kPatience) {
    const auto start = Clock::now();
    while (!done()) {
        if (Clock::now() - start > patience) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (waited) {
        *waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }
    return true;
}

struct FindWindow {
    DWORD pid;
    HWND found;
};

// The settings window, started in a fresh folder on a settings file.
class SettingsWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ =
            fs::path(temp) / ("dwindler-window-" + std::to_string(GetCurrentProcessId()) + "-" +
                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ini_ = folder_ / "Dwindler.ini";
        // A game folder: the window edits its Dwindler.ini, as a double-click there does.
        writeBytes(folder_ / "RDR2.exe", "MZ");
    }

    void TearDown() override {
        if (process_.hProcess) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Starts the window as a double-click in the folder does: no argument, the folder current.
    void start() { start(gProgram, folder_); }
    void start(const std::wstring& program, const fs::path& current,
               const std::wstring& arguments = L"") {
        std::wstring command = L"\"" + program + L"\"" + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   current.c_str(), &startup, &process_))
            << GetLastError();
        FindWindow find{process_.dwProcessId, nullptr};
        ASSERT_TRUE(waitFor([&] {
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    auto* wanted = reinterpret_cast<FindWindow*>(data);
                    DWORD pid = 0;
                    GetWindowThreadProcessId(window, &pid);
                    wchar_t name[64];
                    GetClassNameW(window, name, 64);
                    // Shown once its controls hold the file's values.
                    if (pid == wanted->pid && std::wstring(name) == kWindowClass &&
                        IsWindowVisible(window)) {
                        wanted->found = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&find));
            return find.found != nullptr;
        })) << "no settings window appeared";
        window_ = find.found;
    }

    // A control of the footer, or of the pane that scrolls.
    HWND control(int id) const {
        if (HWND footer = GetDlgItem(window_, id)) return footer;
        return GetDlgItem(pane(), id);
    }
    HWND pane() const { return GetDlgItem(window_, kRowsPane); }

    // The trackbar moved as a drag ends: the new position, then the scroll notifications.
    void drag(std::size_t row, int position) {
        HWND trackbar = control(kScaleTrackbar + static_cast<int>(row));
        SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
        SendMessageW(window_, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                     reinterpret_cast<LPARAM>(trackbar));
        SendMessageW(window_, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                     reinterpret_cast<LPARAM>(trackbar));
    }

    void type(std::size_t row, const wchar_t* text) {
        SendMessageW(control(kScaleEdit + static_cast<int>(row)), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(text));
    }

    void click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }

    // Waits for the file to hold `expected`, and logs the step with the bytes before and after.
    void expectFile(const char* step, const std::string& before, const std::string& expected) {
        std::chrono::milliseconds waited{};
        const bool arrived = waitFor([&] { return bytesOf(ini_) == expected; }, &waited);
        std::printf("%s\n  before: %s\n  after:  %s\n  (written %lld ms after the message)\n", step,
                    shown(before).c_str(), shown(bytesOf(ini_)).c_str(),
                    static_cast<long long>(waited.count()));
        EXPECT_TRUE(arrived) << step << ": the file holds " << shown(bytesOf(ini_)) << ", not "
                             << shown(expected);
    }

    // The control that has the keyboard in the window's thread.
    HWND focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return GetGUIThreadInfo(process_.dwThreadId, &info) ? info.hwndFocus : nullptr;
    }

    // A key pressed and let go, as the keyboard sends it to the control that has the focus.
    void press(UINT key) {
        HWND target = focus();
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    }

    Settings pluginReads() const { return readSettings(ini_.string().c_str()); }

    // The content a window scrolls through: its client area, or the range of its scroll bars.
    // Wine keeps a window's scroll range in its own process, out of another's reach: a scroll
    // bar that shows, with no range to read, lets the content run on that way.
    static SIZE contentOf(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        SCROLLINFO vertical{}, horizontal{};
        vertical.cbSize = horizontal.cbSize = sizeof(SCROLLINFO);
        vertical.fMask = horizontal.fMask = SIF_ALL;
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        const LONG height = GetScrollInfo(window, SB_VERT, &vertical) && vertical.nPage
                                ? std::max<LONG>(client.bottom, vertical.nMax + 1)
                            : (style & WS_VSCROLL) ? LONG_MAX
                                                   : client.bottom;
        const LONG width = GetScrollInfo(window, SB_HORZ, &horizontal) && horizontal.nPage
                               ? std::max<LONG>(client.right, horizontal.nMax + 1)
                           : (style & WS_HSCROLL) ? LONG_MAX
                                                  : client.right;
        return {width, height};
    }

    struct Child {
        int id;
        RECT box;  // in its parent's client area
    };

    // The children of `parent` that show (an empty note does not), each printed.
    static std::vector<Child> childrenOf(HWND parent) {
        std::vector<Child> children;
        for (HWND child = GetWindow(parent, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            RECT box{};
            GetWindowRect(child, &box);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
            if (box.right == box.left || box.bottom == box.top) continue;
            if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
            children.push_back({GetDlgCtrlID(child), box});
            std::printf("  control %d: %ld,%ld-%ld,%ld\n", GetDlgCtrlID(child), box.left, box.top,
                        box.right, box.bottom);
        }
        return children;
    }

    // Each within `area`, and none over another.
    static void expectWithinAndApart(const std::vector<Child>& children, SIZE area,
                                     const char* where) {
        for (const Child& child : children) {
            EXPECT_GE(child.box.left, 0) << where << " " << child.id;
            EXPECT_GE(child.box.top, 0) << where << " " << child.id;
            EXPECT_LE(child.box.right, area.cx) << where << " " << child.id;
            EXPECT_LE(child.box.bottom, area.cy) << where << " " << child.id;
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                RECT both{};
                EXPECT_FALSE(IntersectRect(&both, &children[i].box, &children[j].box))
                    << where << ": control " << children[i].id << " overlaps control "
                    << children[j].id;
            }
        }
    }

    // The footer's controls whole within the client area, as it is, never scrolled; the pane
    // above them; the pane's controls within the content it scrolls through, and none over
    // another.
    void expectControlsFit() const {
        RECT client{};
        GetClientRect(window_, &client);
        std::printf(" the footer, and the pane:\n");
        const std::vector<Child> footer = childrenOf(window_);
        expectWithinAndApart(footer, {client.right, client.bottom}, "the footer");
        for (int id : {kStatus, kCopyHelp, kNormalSizes, kRevert}) {
            EXPECT_TRUE(std::any_of(footer.begin(), footer.end(),
                                    [id](const Child& child) { return child.id == id; }))
                << "control " << id << " is not in the footer, in view";
        }
        std::printf(" in the pane:\n");
        const std::vector<Child> scrolled = childrenOf(pane());
        expectWithinAndApart(scrolled, contentOf(pane()), "the pane");
        EXPECT_GT(footer.size() + scrolled.size(), 30u);
    }

    // After Install: the release's Dwindler.asi (the window's own bytes serve) copied into
    // `folder`, its Dwindler.ini kept as `settings`, the status saying both, and Remove offered
    // in Install's place.
    void expectInstalledIn(const fs::path& folder, const std::string& settings) const {
        EXPECT_TRUE(bytesOf(folder / "Dwindler.asi") == bytesOf(gProgram))
            << "Install did not copy Dwindler.asi";
        EXPECT_EQ(bytesOf(folder / "Dwindler.ini"), settings)
            << "Install overwrote the game folder's Dwindler.ini";
        const std::wstring status = textOf(control(kStatus));
        EXPECT_EQ(status.rfind(L"Dwindler.asi ", 0), 0u) << narrow(status);
        EXPECT_TRUE(status.ends_with(L" is installed in " + folder.wstring() +
                                     L". Its Dwindler.ini is kept as it was."))
            << narrow(status);
        EXPECT_FALSE(IsWindowVisible(control(kInstall)));
        EXPECT_TRUE(IsWindowVisible(control(kRemove)));
    }

    // Every line of the status within the edit control's formatting rectangle, which its
    // margins and border keep inside its client area: the last line of a long sentence shows
    // whole, none scrolled out of view. Printed with the numbers it compares.
    void expectStatusWhole(const std::string& where) const {
        HWND status = control(kStatus);
        const auto lines = static_cast<int>(SendMessageW(status, EM_GETLINECOUNT, 0, 0));
        ASSERT_GE(lines, 2) << where << ": a status too short to show a line cut";
        // The height of a line: from the top of the first to the top of the second.
        const auto top = [status](int character) {
            return static_cast<int>(
                static_cast<short>(HIWORD(SendMessageW(status, EM_POSFROMCHAR, character, 0))));
        };
        const auto lineStart = [status](int line) {
            return static_cast<int>(SendMessageW(status, EM_LINEINDEX, line, 0));
        };
        const int lineHeight = top(lineStart(1)) - top(0);
        const int lastTop = top(lineStart(lines - 1));
        RECT format{}, client{};
        SendMessageW(status, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        GetClientRect(status, &client);
        const LRESULT margins = SendMessageW(status, EM_GETMARGINS, 0, 0);
        std::printf(
            "  %s: status %ldx%ld, margins %d+%d, formatting rectangle %ld,%ld-%ld,%ld, "
            "%d lines of %d, the last from %d\n",
            where.c_str(), client.right, client.bottom, LOWORD(margins), HIWORD(margins),
            format.left, format.top, format.right, format.bottom, lines, lineHeight, lastTop);
        EXPECT_GT(lineHeight, 0) << where;
        EXPECT_EQ(SendMessageW(status, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << where;
        EXPECT_LE(lastTop + lineHeight, format.bottom)
            << where << ": the status's last line is cut";
        EXPECT_LE(lines * lineHeight, format.bottom - format.top)
            << where << ": the status has " << lines << " lines";
        EXPECT_LE(format.bottom, client.bottom) << where;
    }

    // The footer's controls within the client area, below the pane's lowest visible pixel.
    void expectFooterInView() const {
        RECT client{}, rows{};
        GetClientRect(window_, &client);
        GetWindowRect(pane(), &rows);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rows), 2);
        for (int id : {kStatus, kCopyHelp, kNormalSizes, kRevert}) {
            RECT box{};
            GetWindowRect(control(id), &box);
            MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
            EXPECT_EQ(GetParent(control(id)), window_) << id << " scrolls";
            EXPECT_TRUE(IsWindowVisible(control(id))) << id;
            EXPECT_GE(box.top, rows.bottom) << id;
            EXPECT_LE(box.bottom, client.bottom) << id << " is below the client area";
            EXPECT_LE(box.right, client.right) << id << " is right of the client area";
        }
    }

    // A message box the window shows, if any.
    HWND ownedDialog() const {
        const std::vector<HWND> shown = ownedDialogList();
        return shown.empty() ? nullptr : shown.front();
    }

    // How many dialogs the window owns, shown.
    std::size_t ownedDialogs() const { return ownedDialogList().size(); }

    // The dialogs the window owns, shown, in the order of the windows on the screen.
    std::vector<HWND> ownedDialogList() const {
        struct Find {
            HWND owner;
            std::vector<HWND> found;
        } find{window_, {}};
        EnumWindows(
            [](HWND candidate, LPARAM data) -> BOOL {
                auto* wanted = reinterpret_cast<Find*>(data);
                wchar_t name[16];
                GetClassNameW(candidate, name, 16);
                if (std::wstring(name) == L"#32770" &&
                    GetWindow(candidate, GW_OWNER) == wanted->owner && IsWindowVisible(candidate)) {
                    wanted->found.push_back(candidate);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&find));
        return find.found;
    }

    // A message box's sentence: the longest text of its labels (the other holds its icon).
    static std::wstring messageOf(HWND box) {
        std::wstring longest;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[16];
            GetClassNameW(child, name, 16);
            const std::wstring text = textOf(child);
            if (_wcsicmp(name, L"Static") == 0 && text.size() > longest.size()) longest = text;
        }
        return longest;
    }

    DWORD closeWithEscape() {
        // Esc as the keyboard sends it, to the control that has the focus.
        HWND target = focus() ? focus() : control(kScaleTrackbar);
        PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
        if (WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) return 259;
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

    fs::path folder_, ini_;
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

const std::string kOpened =
    "; Dwindler settings\r\n[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0.8 ; men\r\n"
    "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n";

TEST_F(SettingsWindowTest, DrivenThroughItsControls) {
    writeBytes(ini_, kOpened);
    start();
    ASSERT_TRUE(window_);
    EXPECT_EQ(textOf(window_), L"Dwindler settings - " + folder_.wstring());
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.8 ; men");
    EXPECT_EQ(textOf(control(kScaleEdit + 3)), L"1.0");
    EXPECT_EQ(SendMessageW(control(kScaleTrackbar), TBM_GETPOS, 0, 0), 80);
    // "TRUE ; on" is not TRUE: the plug-in reads it as off, but the player meant on, as the box
    // shows; the note and the banner say so.
    EXPECT_EQ(SendMessageW(control(kEnabledBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(pluginReads().enabled);
    EXPECT_EQ(textOf(control(kEnabledNote)), L"\"TRUE ; on\" reads as off: Repair writes TRUE");
    EXPECT_EQ(textOf(control(kBanner)),
              L"Dwindler.ini has a mistake: the game reads a value other than you meant until it "
              L"is repaired.");
    EXPECT_TRUE(IsWindowVisible(control(kRepair)));
    EXPECT_EQ(textOf(control(kScaleNote)), L"") << "0.8 ; men reads as written";
    const std::wstring verdict = textOf(control(kVerdict));
    EXPECT_EQ(verdict.rfind(
                  L"Settings file: Dwindler.ini\r\nThe plug-in uses the values in the file.", 0),
              0u)
        << narrow(verdict);
    // The checker's look into the running game closes the verdict, as it closes its report.
    EXPECT_TRUE(verdict.ends_with(L"\r\nRunning game:\r\n  - RDR2.exe is not running.\r\n"))
        << narrow(verdict);

    std::string before = bytesOf(ini_);
    drag(0, 60);
    const std::string step1 =
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\n"
        "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n";
    // The first move also makes the repair the window showed: Enabled stays on, as its box.
    expectFile("1. Men's trackbar to 0.60 (TBM_SETPOS, WM_HSCROLL), with the repair shown", before,
               step1);
    EXPECT_EQ(pluginReads().pedScaleMale, 0.6f);
    EXPECT_TRUE(pluginReads().enabled);
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.6");
    EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(control(kBanner)); }));
    // A screen reader names the picture by what it shows.
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kPicture)) == L"Sizes: Men 0.6, Women 0.7, Animals 1.5, Player 1.0.";
    })) << narrow(textOf(control(kPicture)));

    before = bytesOf(ini_);
    type(1, L"0.45");
    const std::string step2 =
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\n"
        "PedScaleFemale=0.45\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n";
    expectFile("2. Women's box: 0.45 (WM_SETTEXT)", before, step2);
    EXPECT_EQ(pluginReads().pedScaleFemale, 0.45f);
    EXPECT_EQ(SendMessageW(control(kScaleTrackbar + 1), TBM_GETPOS, 0, 0), 45);

    type(2, L"1000");
    expectFile(
        "3. Animals' box: 1000, beyond the trackbar (WM_SETTEXT)", step2,
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\n"
        "PedScaleFemale=0.45\r\nPedScaleAnimals=1000 ; beasts\r\nPlayerScale=1.0\r\n");
    EXPECT_EQ(pluginReads().pedScaleAnimals, 1000.0f);
    EXPECT_EQ(SendMessageW(control(kScaleTrackbar + 2), TBM_GETPOS, 0, 0), 300)
        << "the trackbar stays at its end";

    before = bytesOf(ini_);
    type(2, L"0,8");
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kScaleNote + 2)) == L"Not written: \"0,8\" would read as 0";
    })) << narrow(textOf(control(kScaleNote + 2)));
    // What is never written cannot be waited for: the window writes within half a second, so a
    // second and a half without a change shows that it did not.
    Sleep(1500);
    std::printf(
        "4. Animals' box: 0,8, which the plug-in would read as 0 (WM_SETTEXT)\n"
        "  before: %s\n  after:  %s\n",
        shown(before).c_str(), shown(bytesOf(ini_)).c_str());
    EXPECT_EQ(bytesOf(ini_), before) << "misread text was written";

    before = bytesOf(ini_);
    click(kEnabledBox);
    const std::string step5 =
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=false\r\nPedScaleMale=0.6 ; men\r\n"
        "PedScaleFemale=0.45\r\nPedScaleAnimals=1000 ; beasts\r\nPlayerScale=1.0\r\n";
    expectFile("5. Enabled unchecked (BM_CLICK)", before, step5);
    EXPECT_FALSE(pluginReads().enabled);
    EXPECT_EQ(SendMessageW(control(kEnabledBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Notepad saves its own edit: the whole file rewritten in place.
    const std::string notepad =
        "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.9 ; notepad\r\nPedScaleFemale=0.45\r\n"
        "PedScaleAnimals=2\r\nPlayerScale=1.0\r\n";
    writeBytes(ini_, notepad);
    std::chrono::milliseconds shownAfter{};
    EXPECT_TRUE(waitFor(
        [&] {
            return textOf(control(kScaleEdit)) == L"0.9 ; notepad" &&
                   textOf(control(kScaleEdit + 2)) == L"2" &&
                   SendMessageW(control(kEnabledBox), BM_GETCHECK, 0, 0) == BST_UNCHECKED;
        },
        &shownAfter))
        << narrow(textOf(control(kScaleEdit)));
    std::printf(
        "6. Notepad rewrites the file\n  before: %s\n  after:  %s\n"
        "  (in the boxes %lld ms later: \"%s\", \"%s\")\n",
        shown(step5).c_str(), shown(notepad).c_str(), static_cast<long long>(shownAfter.count()),
        narrow(textOf(control(kScaleEdit))).c_str(),
        narrow(textOf(control(kScaleEdit + 2))).c_str());
    EXPECT_EQ(SendMessageW(control(kScaleTrackbar), TBM_GETPOS, 0, 0), 90);

    drag(3, 150);
    expectFile(
        "7. Player's trackbar to 1.50: the Notepad edit stays", notepad,
        "[SETTINGS]\r\nEnabled=false\r\nPedScaleMale=0.9 ; notepad\r\nPedScaleFemale=0.45\r\n"
        "PedScaleAnimals=2\r\nPlayerScale=1.5\r\n");
    EXPECT_EQ(pluginReads().playerScale, 1.5f);

    before = bytesOf(ini_);
    // Notepad's edit would be lost too: Revert asks first, and No keeps everything.
    PostMessageW(control(kRevert), BM_CLICK, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }))
        << "Revert did not ask, though Notepad changed the file";
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(waitFor([&] { return ownedDialog() == nullptr; }));
    EXPECT_EQ(bytesOf(ini_), before) << "No reverted the file";
    PostMessageW(control(kRevert), BM_CLICK, 0, 0);
    ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }));
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    expectFile("8. Revert (BM_CLICK), and Yes to its question", before, kOpened);
    EXPECT_TRUE(waitFor([&] { return textOf(control(kScaleEdit)) == L"0.8 ; men"; }));
    EXPECT_EQ(SendMessageW(control(kEnabledBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowVisible(control(kBanner)));

    EXPECT_EQ(closeWithEscape(), 0u) << "Esc";
    EXPECT_EQ(bytesOf(ini_), kOpened);
}

TEST_F(SettingsWindowTest, AReadOnlyFileGetsASentenceAndKeepsItsBytes) {
    writeBytes(ini_, kOpened);
    SetFileAttributesW(ini_.c_str(), FILE_ATTRIBUTE_READONLY);
    start();
    ASSERT_TRUE(window_);
    drag(0, 60);
    const std::wstring sentence =
        L"Dwindler.ini is read-only, so nothing was changed. Clear its Read-only box (right-click "
        L"the file, Properties) and try again.";
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)) == sentence; }))
        << narrow(textOf(control(kStatus)));
    std::printf("Read-only: Men's trackbar to 0.60\n  before: %s\n  after:  %s\n  status: %s\n",
                shown(kOpened).c_str(), shown(bytesOf(ini_)).c_str(),
                narrow(textOf(control(kStatus))).c_str());
    EXPECT_EQ(bytesOf(ini_), kOpened);
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.6") << "the control keeps its value";
    EXPECT_EQ(ownedDialog(), nullptr) << "a move is no button: its result is in the status alone";

    // Repair... and OK: refused, as the file is read-only, in the status and, as nothing was
    // repaired, in a message box too.
    PostMessageW(control(kRepair), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = ownedDialog()) != nullptr; }));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] {
        box = ownedDialog();
        return box && messageOf(box) == sentence;
    })) << "the refusal showed in no message box";
    EXPECT_EQ(textOf(box), L"Dwindler settings");
    EXPECT_EQ(textOf(control(kStatus)), sentence);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(waitFor([&] { return !IsWindow(box); }));
    EXPECT_EQ(bytesOf(ini_), kOpened);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The keyboard, as a player without a mouse uses it: Tab through the controls in order, a
// mnemonic, the arrow keys on a trackbar.
TEST_F(SettingsWindowTest, KeyboardAlone) {
    writeBytes(ini_, kOpened);
    start();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(waitFor([&] { return focus() == control(kEnabledBox); }))
        << "the first control has the keyboard when the window opens";

    const int order[] = {kScaleTrackbar, kScaleEdit, kScaleTrackbar + 1, kScaleEdit + 1,
                         kScaleTrackbar + 2, kScaleEdit + 2, kScaleTrackbar + 3, kScaleEdit + 3,
                         kVerdict,
                         // The footer's: Repair, as the file has a mistake, then the buttons
                         // beside the status.
                         kRepair, kCopyHelp, kNormalSizes, kRevert, kEnabledBox};
    for (int id : order) {
        press(VK_TAB);
        EXPECT_TRUE(waitFor([&] { return focus() == control(id); }))
            << "Tab should reach control " << id << ", not " << GetDlgCtrlID(focus());
    }

    // Alt+W: the Women label's mnemonic gives the keyboard to its trackbar.
    PostMessageW(focus(), WM_SYSCHAR, 'w', 0x20110001);
    EXPECT_TRUE(waitFor([&] { return focus() == control(kScaleTrackbar + 1); }))
        << GetDlgCtrlID(focus());
    press(VK_RIGHT);
    expectFile(
        "Keyboard: Alt+W, then the right arrow on the Women's trackbar", kOpened,
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\n"
        "PedScaleFemale=0.75\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n");
    EXPECT_EQ(textOf(control(kScaleEdit + 1)), L"0.75");
    // Up and Page Up make it larger too.
    const std::string after = bytesOf(ini_);
    press(VK_PRIOR);
    expectFile(
        "Keyboard: Page Up on the Women's trackbar", after,
        "; Dwindler settings\r\n[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\n"
        "PedScaleFemale=1\r\nPedScaleAnimals=1.5 ; beasts\r\nPlayerScale=1.0\r\n");
    // A value beyond the slider's end: the first key press takes it to that end.
    type(0, L"0");
    EXPECT_TRUE(waitFor([&] { return pluginReads().pedScaleMale == 0.0f; }));
    PostMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(kScaleTrackbar)), TRUE);
    EXPECT_TRUE(waitFor([&] { return focus() == control(kScaleTrackbar); }));
    press(VK_RIGHT);
    EXPECT_TRUE(waitFor([&] { return pluginReads().pedScaleMale == 0.1f; }))
        << "one Right press from 0 gives " << pluginReads().pedScaleMale;
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The file a player met: a byte-order mark hid [SETTINGS], so the game used the fallback set.
// One Right press on Women writes the file's own 0.7 plus a step, and keeps every other byte but
// the mark.
TEST_F(SettingsWindowTest, AMarkedFileKeepsThePlayersValues) {
    const std::string rest =
        "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=\"0.7\"\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
    writeBytes(ini_, "\xEF\xBB\xBF" + rest);
    start();
    ASSERT_TRUE(window_);
    EXPECT_EQ(SendMessageW(control(kScaleTrackbar + 1), TBM_GETPOS, 0, 0), 70);
    PostMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(kScaleTrackbar + 1)),
                 TRUE);
    EXPECT_TRUE(waitFor([&] { return focus() == control(kScaleTrackbar + 1); }));
    press(VK_RIGHT);
    std::string expected = rest;
    expected.replace(expected.find("\"0.7\""), 5, "\"0.75\"");
    expectFile("A marked file: the right arrow on Women", "\xEF\xBB\xBF" + rest, expected);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The file of mistakes players make: a comment after Enabled, a decimal comma, no
// PedScaleFemale, a huge size, a word for a size.
const std::string kMistakes =
    "[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0,7\r\nPedScaleAnimals=1000\r\n"
    "PlayerScale=big\r\n";
// The same, as the player meant it: Repair's one write.
const std::string kRepaired =
    "[SETTINGS]\r\n; on\r\nEnabled=TRUE\r\nPedScaleMale=0.7\r\nPedScaleAnimals=1000\r\n"
    "PlayerScale=1.0\r\nPedScaleFemale=0.5\r\n";

// Keys pressed on the keyboard, as the system's input sends them to the window that has it:
// each virtual key down in order, then up in reverse.
void pressTogether(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        input.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// The banner, the one-line notes and what the boxes show of the player's meaning.
TEST_F(SettingsWindowTest, TheMistakesFileShowsItsBannerAndWhatThePlayerMeant) {
    writeBytes(ini_, kMistakes);
    start();
    ASSERT_TRUE(window_);
    EXPECT_EQ(textOf(control(kBanner)),
              L"Dwindler.ini has 4 mistakes: the game uses the fallback sizes until they are "
              L"repaired.");
    EXPECT_EQ(textOf(control(kRepair)), L"&Repair...");
    EXPECT_EQ(SendMessageW(control(kEnabledBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(textOf(control(kEnabledNote)), L"\"TRUE ; on\" reads as off: Repair writes TRUE");
    const wchar_t* const notes[] = {L"\"0,7\" reads as 0: Repair writes 0.7",
                                    L"Missing: Repair adds 0.5, the size the game uses now",
                                    L"The game uses 0.5 until the file is repaired",
                                    L"\"big\" is no number: Repair offers 1.0"};
    const wchar_t* const boxes[] = {L"0.7", L"0.5", L"1000", L"1"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(textOf(control(kScaleNote + i)), notes[i]) << i;
        EXPECT_EQ(textOf(control(kScaleEdit + i)), boxes[i]) << i;
    }
    EXPECT_EQ(textOf(control(kPicture)),
              L"Sizes: Men 0.7 (after Repair), Women 0.5, Animals 1000 (after Repair), "
              L"Player 1.")
        << narrow(textOf(control(kPicture)));
    EXPECT_EQ(textOf(control(kStatus)),
              L"Your first change also repairs the file's mistakes, as Repair would.");
    const std::wstring verdict = textOf(control(kVerdict));
    EXPECT_EQ(
        verdict.rfind(L"Settings file: Dwindler.ini\r\nThe plug-in uses the fallback set.", 0), 0u)
        << narrow(verdict);
    EXPECT_EQ(closeWithEscape(), 0u);
    EXPECT_EQ(bytesOf(ini_), kMistakes) << "opening or closing wrote";
}

// Repair... by the keyboard, with real key presses: Alt+R opens the list, Enter presses OK,
// and the file is as the player meant it, in one write.
TEST_F(SettingsWindowTest, AltRThenEnterRepairsTheFile) {
    writeBytes(ini_, kMistakes);
    start();
    ASSERT_TRUE(window_);
    SetForegroundWindow(window_);
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == window_; }))
        << "the window never had the keyboard";
    pressTogether({VK_MENU, 'R'});
    HWND dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = ownedDialog()) != nullptr; }))
        << "Alt+R did not open the Repair dialog";
    EXPECT_EQ(textOf(dialog), L"Repair Dwindler.ini");
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == dialog; }));
    pressTogether({VK_RETURN});
    expectFile("Alt+R, then Enter (SendInput)", kMistakes, kRepaired);
    EXPECT_TRUE(waitFor([&] { return ownedDialog() == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(control(kBanner)); }));
    const Settings read = pluginReads();
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.pedScaleMale, 0.7f);
    EXPECT_EQ(read.pedScaleFemale, 0.5f);
    EXPECT_EQ(read.pedScaleAnimals, 1000.0f);
    EXPECT_EQ(read.playerScale, 1.0f);
    EXPECT_EQ(closeWithEscape(), 0u);
    EXPECT_EQ(bytesOf(ini_), kRepaired);
}

// Every way out of the dialog: Cancel and closing it change nothing; OK repairs; Revert undoes.
TEST_F(SettingsWindowTest, TheRepairDialogsCancelCloseOkAndRevert) {
    writeBytes(ini_, kMistakes);
    start();
    ASSERT_TRUE(window_);
    HWND dialog = nullptr;
    const auto open = [&] {
        PostMessageW(control(kRepair), BM_CLICK, 0, 0);
        return waitFor([&] { return (dialog = ownedDialog()) != nullptr; });
    };
    ASSERT_TRUE(open());
    // Every certain change, one a line, and the choice with its drop-down.
    EXPECT_EQ(textOf(GetDlgItem(dialog, kRepairList)),
              L"line 2: Enabled=TRUE ; on \u2192 ; on\r\n    Enabled=TRUE\r\n"
              L"line 3: PedScaleMale=0,7 \u2192 PedScaleMale=0.7\r\n"
              L"line 6: adds PedScaleFemale=0.5");
    EXPECT_EQ(textOf(GetDlgItem(dialog, kRepairChoiceLabel)), L"line 5: PlayerScale=big \u2192");
    HWND choice = GetDlgItem(dialog, kRepairChoice);
    EXPECT_EQ(SendMessageW(choice, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(textOf(choice), L"PlayerScale=1.0");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(waitFor([&] { return ownedDialog() == nullptr; }));
    EXPECT_EQ(bytesOf(ini_), kMistakes) << "Cancel";

    ASSERT_TRUE(open());
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(waitFor([&] { return ownedDialog() == nullptr; }));
    EXPECT_EQ(bytesOf(ini_), kMistakes) << "closing the dialog";
    EXPECT_TRUE(IsWindowVisible(control(kBanner)));

    ASSERT_TRUE(open());
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    expectFile("Repair... and OK (BM_CLICK, IDOK)", kMistakes, kRepaired);
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) ==
               L"Repaired Dwindler.ini: the game reads the values shown. Revert undoes it.";
    })) << narrow(textOf(control(kStatus)));
    EXPECT_FALSE(IsWindowVisible(control(kBanner)));
    EXPECT_EQ(textOf(control(kScaleNote)), L"");

    PostMessageW(control(kRevert), BM_CLICK, 0, 0);
    expectFile("Revert (BM_CLICK)", kRepaired, kMistakes);
    EXPECT_TRUE(waitFor([&] { return IsWindowVisible(control(kBanner)) != FALSE; }));
    EXPECT_EQ(ownedDialog(), nullptr) << "Revert asked, though only this window changed the file";
    EXPECT_EQ(closeWithEscape(), 0u);
    EXPECT_EQ(bytesOf(ini_), kMistakes);
}

// A byte-order mark before [SETTINGS]: under Wine and Proton, which skip it, the values are
// read, and every part of the window says so; the banner says once which system reads how.
TEST_F(SettingsWindowTest, AMarkUnderWineIsReadAndSaidSoOnce) {
    writeBytes(ini_,
               "\xEF\xBB\xBF[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\n"
               "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.2\r\n");
    start();
    ASSERT_TRUE(window_);
    EXPECT_EQ(textOf(control(kBanner)),
              L"Dwindler.ini has a mistake that does not change what the game reads now: Repair "
              L"tidies it. Under Wine and Proton, as here, the byte-order mark does not hide "
              L"[SETTINGS]; on Windows it would.");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textOf(control(kScaleNote + i)), L"") << i;
    EXPECT_EQ(textOf(control(kEnabledNote)), L"");
    EXPECT_EQ(textOf(control(kPicture)), L"Sizes: Men 0.8, Women 0.7, Animals 1.5, Player 1.2.");
    const std::wstring verdict = textOf(control(kVerdict));
    EXPECT_EQ(verdict.rfind(
                  L"Settings file: Dwindler.ini\r\nThe plug-in uses the values in the file.", 0),
              0u)
        << narrow(verdict);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The window on the screen it opened on: within the work area, the footer's controls whole in
// the client area, the pane's within the content it scrolls through, and none over another. Run
// on the screens of players' laptops at their usual scalings.
TEST_F(SettingsWindowTest, FitsTheScreen) {
    // Every note and the banner showing: the tallest the rows and the footer are.
    writeBytes(ini_, kMistakes);
    start();
    ASSERT_TRUE(window_);
    RECT work{}, window{}, client{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    std::printf("At %d dpi: work area %ld,%ld-%ld,%ld; window %ld,%ld-%ld,%ld; client %ldx%ld\n",
                gDpi, work.left, work.top, work.right, work.bottom, window.left, window.top,
                window.right, window.bottom, client.right, client.bottom);
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
    expectControlsFit();
    expectFooterInView();
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Made shorter than the work area, as a drag of its frame or the keyboard's Size makes it (both
// stop at the least height the window asks for), the footer stays whole in view, and the pane
// above it scrolls through the rows and the verdict.
TEST_F(SettingsWindowTest, ShorterThanTheWorkAreaTheFooterStaysInView) {
    writeBytes(ini_, kMistakes);
    start();
    ASSERT_TRUE(window_);
    RECT work{}, window{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG workHeight = work.bottom - work.top;
    // What a drag and Size ask the window for, as the system asks.
    MINMAXINFO limits{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    std::printf("At %d dpi: work area %ld high, the least window %ld high\n", gDpi, workHeight,
                limits.ptMinTrackSize.y);
    EXPECT_GT(limits.ptMinTrackSize.y, 200);
    EXPECT_LT(limits.ptMinTrackSize.y, workHeight * 3 / 4) << "the window can hardly be shortened";
    GetWindowRect(window_, &window);
    SetWindowPos(window_, nullptr, 0, 0, window.right - window.left, limits.ptMinTrackSize.y,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window_, &window);
    EXPECT_LT(window.bottom - window.top, workHeight * 3 / 4);
    expectFooterInView();
    expectControlsFit();
    EXPECT_TRUE(GetWindowLongW(pane(), GWL_STYLE) & WS_VSCROLL) << "the rows do not scroll";
    // Scrolled to its end, the pane shows the verdict's foot, and the footer has not moved.
    RECT statusBefore{}, statusAfter{}, verdict{}, rows{};
    GetWindowRect(control(kStatus), &statusBefore);
    SendMessageW(pane(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    GetWindowRect(control(kStatus), &statusAfter);
    EXPECT_TRUE(EqualRect(&statusBefore, &statusAfter)) << "the footer scrolled";
    GetWindowRect(control(kVerdict), &verdict);
    GetWindowRect(pane(), &rows);
    EXPECT_LE(verdict.bottom, rows.bottom) << "the verdict's foot cannot be scrolled to";
    EXPECT_GT(verdict.bottom, rows.top);
    // Tab to a control scrolled out of view scrolls it into view.
    SendMessageW(pane(), WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    PostMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control(kScaleEdit + 3)), TRUE);
    ASSERT_TRUE(waitFor([&] { return focus() == control(kScaleEdit + 3); }));
    press(VK_TAB);
    ASSERT_TRUE(waitFor([&] { return focus() == control(kVerdict); }));
    EXPECT_TRUE(waitFor([&] {
        GetWindowRect(control(kVerdict), &verdict);
        GetWindowRect(pane(), &rows);
        return verdict.top >= rows.top && verdict.top < rows.bottom;
    })) << "Tab reached the verdict out of view: "
        << verdict.top << " in " << rows.top << "-" << rows.bottom;
    SetWindowPos(window_, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    expectFooterInView();
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Started in a game folder that has no Dwindler.asi, by the release's program (a shortcut that
// starts in the game folder): the footer offers Install, which puts it there and keeps the
// game folder's Dwindler.ini.
TEST_F(SettingsWindowTest, InAGameFolderWithoutThePluginInstallIsOffered) {
    const fs::path release = folder_ / "release";
    fs::create_directories(release);
    const fs::path program = release / "DwindlerSettings.exe";
    fs::copy_file(gProgram, program);
    fs::copy_file(gProgram, release / "Dwindler.asi");
    writeBytes(ini_, kOpened);
    start(program.wstring(), folder_);
    ASSERT_TRUE(window_);
    EXPECT_EQ(textOf(window_), L"Dwindler settings - " + folder_.wstring());
    EXPECT_EQ(control(kFolderList), nullptr) << "a drop-down, though the folder is the current one";
    // As soon as the worker has looked at the folder.
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kPluginSentence)) ==
               L"Dwindler.asi is not in this game folder yet: Install copies it there. The game "
               L"also needs the script host ScriptHookRDR2 for it to run.";
    })) << narrow(textOf(control(kPluginSentence)));
    EXPECT_TRUE(IsWindowVisible(control(kInstall)));
    EXPECT_FALSE(IsWindowVisible(control(kRemove)));
    expectFooterInView();

    click(kInstall);
    // The worker installs, then the window says how it went.
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)).ends_with(L" as it was."); }))
        << narrow(textOf(control(kStatus)));
    expectInstalledIn(folder_, kOpened);
    EXPECT_EQ(ownedDialog(), nullptr) << "a change made asks nothing more";
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The text of every label, check box and button within its control, as the control draws it in
// the dialogs' font (the system's message font, which the window uses; a font is the window
// process's own, so the same one is made here): a label's lines within its box, a button's one
// line within its face.
void expectTextsFit(HWND window, const char* where) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    int checked = 0;
    // The footer's controls, and those of the pane that scrolls.
    std::vector<HWND> controls;
    for (HWND parent : {window, GetDlgItem(window, kRowsPane)}) {
        for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            controls.push_back(child);
    }
    for (HWND child : controls) {
        if (!IsWindowVisible(child)) continue;
        wchar_t name[32];
        GetClassNameW(child, name, 32);
        const bool label = _wcsicmp(name, WC_STATICW) == 0;
        if (!label && _wcsicmp(name, WC_BUTTONW) != 0) continue;
        const std::wstring text = textOf(child);
        if (text.empty()) continue;
        RECT client{};
        GetClientRect(child, &client);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        RECT needed{0, 0, client.right, 0};
        if (label) {
            const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
            DrawTextW(dc, text.c_str(), -1, &needed,
                      DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | prefix);
        } else {
            DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
        }
        // A button's face has its edges; a check box its box and the gap after it.
        const bool checkBox =
            (style & BS_TYPEMASK) == BS_CHECKBOX || (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
        const int frame = label ? 0
                          : checkBox
                              ? GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE)
                              : 2 * GetSystemMetrics(SM_CXEDGE);
        EXPECT_LE(needed.right, client.right - frame)
            << where << ": control " << GetDlgCtrlID(child) << " is too narrow for its text";
        if (label) {
            EXPECT_LE(needed.bottom, client.bottom)
                << where << ": control " << GetDlgCtrlID(child) << " is too low for its text";
        }
        ++checked;
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
    EXPECT_GT(checked, 15) << where;
}

// In every language of the game, at the window's size and at its smallest: no text wider or
// taller than its control, and no control outside the window or over another.
class InEveryLanguage : public SettingsWindowTest,
                        public testing::WithParamInterface<const char*> {};

TEST_P(InEveryLanguage, EveryTextFitsItsControl) {
    // Notes under the scales too, the longest texts the window shows.
    writeBytes(ini_,
               "[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0,7\r\nPedScaleAnimals=1000\r\n"
               "PlayerScale=big\r\n");
    const std::string tag = GetParam();
    start(gProgram, folder_, L" --lang " + std::wstring(tag.begin(), tag.end()));
    ASSERT_TRUE(window_);
    const std::wstring title = textOf(window_);
    std::printf("%s at %d dpi: \"%s\"\n", tag.c_str(), gDpi, narrow(title).c_str());
    if (tag != "en") {
        EXPECT_NE(title.rfind(L"Dwindler settings", 0), 0u) << "not in " << tag;
    }
    expectTextsFit(window_, (tag + ", as opened").c_str());
    expectControlsFit();
    SetWindowPos(window_, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    expectTextsFit(window_, (tag + ", at its smallest").c_str());
    expectControlsFit();
    EXPECT_EQ(closeWithEscape(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, InEveryLanguage,
                         testing::Values("en", "fr", "it", "de", "es-ES", "es-419", "pt-BR", "pl",
                                         "ru", "ja", "ko", "zh-Hans", "zh-Hant"),
                         [](const testing::TestParamInfo<const char*>& language) {
                             std::string name = language.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Made as small as it goes, the window still shows every control whole.
TEST_F(SettingsWindowTest, ItsMinimumShowsEveryControl) {
    writeBytes(ini_,
               "[SETTINGS]\r\nEnabled=TRUE ; on\r\nPedScaleMale=0,7\r\nPedScaleAnimals=1000\r\n"
               "PlayerScale=big\r\n");
    start();
    ASSERT_TRUE(window_);
    SetWindowPos(window_, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(window_, &window);
    std::printf("At %d dpi, the smallest window: %ldx%ld\n", gDpi, window.right - window.left,
                window.bottom - window.top);
    EXPECT_GT(window.right - window.left, 400);
    expectControlsFit();
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Steam's folder as its registry value names it, for the window's search. The tests that set it
// remove it in their TearDown.
bool nameSteamFolder(const fs::path& steam) {
    const std::wstring steamPath = steam.wstring();
    return RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", REG_SZ,
                           steamPath.c_str(),
                           static_cast<DWORD>((steamPath.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

// The release, unpacked in `downloads`: the window and a Dwindler.asi with a version resource
// beside it (the window's own bytes serve). Returns the window's path.
fs::path unpackRelease(const fs::path& downloads) {
    fs::create_directories(downloads);
    const fs::path program = downloads / "DwindlerSettings.exe";
    fs::copy_file(gProgram, program);
    fs::copy_file(gProgram, downloads / "Dwindler.asi");
    return program;
}

// Unpacked in Downloads and double-clicked there: the window finds the game through Steam's
// registry value and app manifest, names the game folder in its title, writes that folder's
// Dwindler.ini, and installs the Dwindler.asi beside it there.
class StartedElsewhere : public SettingsWindowTest {
  protected:
    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath");
        SettingsWindowTest::TearDown();
    }
};

TEST_F(StartedElsewhere, FindsTheGameAndInstallsThere) {
    const fs::path steam = folder_ / "Steam";
    const fs::path game = steam / "steamapps" / "common" / "RDR2";
    fs::create_directories(game);
    writeBytes(game / "RDR2.exe", "MZ");
    writeBytes(steam / "steamapps" / "appmanifest_1174180.acf",
               "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"installdir\"\t\t\"RDR2\"\n}\n");
    ASSERT_TRUE(nameSteamFolder(steam));
    const fs::path downloads = folder_ / "Downloads";
    const fs::path program = unpackRelease(downloads);
    start(program.wstring(), downloads);
    ASSERT_TRUE(window_);

    EXPECT_EQ(textOf(window_), L"Dwindler settings - " + game.wstring());
    EXPECT_EQ(SendMessageW(control(kFolderList), CB_GETCOUNT, 0, 0), 1);
    // The folder with the store that names it, as --find lists it.
    EXPECT_EQ(textOf(control(kFolderList)), game.wstring() + L" (Steam)");
    // As soon as the worker has looked at the folder.
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kPluginSentence)) ==
               L"Dwindler.asi is not in this game folder yet: Install copies it there. The game "
               L"also needs the script host ScriptHookRDR2 for it to run.";
    })) << narrow(textOf(control(kPluginSentence)));
    EXPECT_TRUE(IsWindowVisible(control(kInstall)));
    EXPECT_FALSE(IsWindowVisible(control(kRemove)));

    ini_ = game / "Dwindler.ini";
    drag(0, 60);
    ASSERT_TRUE(waitFor([&] {
        return bytesOf(ini_).find("PedScaleMale=0.6\r\n") != std::string::npos;
    })) << bytesOf(ini_);
    const std::string settings = bytesOf(ini_);

    click(kInstall);
    // The worker installs, then the window says how it went.
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)).ends_with(L" as it was."); }))
        << narrow(textOf(control(kStatus)));
    expectInstalledIn(game, settings);
    const std::wstring sentence = textOf(control(kPluginSentence));
    EXPECT_TRUE(sentence.ends_with(L" is in this game folder.")) << narrow(sentence);
    expectControlsFit();
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Remove in a game folder whose Dwindler.asi Windows refuses to delete: the window asks for
// administrator rights and starts its elevated copy, here a stand-in that waits until the test
// lets it end. Meanwhile the window draws and takes input, but not a second change.
class ElevatedChange : public StartedElsewhere {
  protected:
    void SetUp() override {
        StartedElsewhere::SetUp();
        steam_ = folder_ / "Steam";
        // A folder with spaces: one argument for the elevated copy all the same.
        game_ = steam_ / "steamapps" / "common" / "Red Dead Redemption 2";
        fs::create_directories(game_);
        writeBytes(game_ / "RDR2.exe", "MZ");
        writeBytes(steam_ / "steamapps" / "appmanifest_1174180.acf",
                   "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"installdir\"\t\t"
                   "\"Red Dead Redemption 2\"\n}\n");
        ASSERT_TRUE(nameSteamFolder(steam_));
        const fs::path downloads = folder_ / "Downloads";
        program_ = unpackRelease(downloads);
        // A plug-in the player may not delete: Remove needs administrator rights.
        writeBytes(game_ / "Dwindler.asi", "old plug-in");
        SetFileAttributesW((game_ / "Dwindler.asi").c_str(), FILE_ATTRIBUTE_READONLY);
        log_ = folder_ / "stand-in.log";
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        const fs::path standIn = fs::path(self).parent_path() / "elevated_stand_in.exe";
        ASSERT_TRUE(fs::exists(standIn)) << standIn.string();
        SetEnvironmentVariableW(L"DWINDLER_ELEVATED_STAND_IN", standIn.c_str());
        SetEnvironmentVariableW(L"DWINDLER_STAND_IN_LOG", log_.c_str());
        start(program_.wstring(), downloads);
    }

    void TearDown() override {
        release(1);  // a stand-in still waiting ends
        SetEnvironmentVariableW(L"DWINDLER_ELEVATED_STAND_IN", nullptr);
        SetEnvironmentVariableW(L"DWINDLER_STAND_IN_LOG", nullptr);
        SetFileAttributesW((game_ / "Dwindler.asi").c_str(), FILE_ATTRIBUTE_NORMAL);
        StartedElsewhere::TearDown();
    }

    // Lets the stand-in end with `status`.
    void release(int status) {
        writeBytes(fs::path(log_.wstring() + L".go"), std::to_string(status) + "\n");
    }

    // Answers the message box the window shows with `button`.
    bool answer(int button) {
        HWND dialog = nullptr;
        if (!waitFor([&] { return (dialog = ownedDialog()) != nullptr; })) return false;
        PostMessageW(dialog, WM_COMMAND, button, 0);
        return waitFor([&] { return !IsWindow(dialog); });
    }

    // Remove pressed and both questions answered Yes: the stand-in runs and waits.
    void removeWithAdministrator() {
        // As soon as the worker has looked at the folder.
        ASSERT_TRUE(waitFor([&] { return IsWindowVisible(control(kRemove)) != FALSE; }));
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kRemove, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control(kRemove)));
        ASSERT_TRUE(answer(IDYES)) << "no question whether to remove";
        ASSERT_TRUE(answer(IDYES)) << "no question whether to ask for administrator rights";
        ASSERT_TRUE(waitFor([&] { return bytesOf(log_).ends_with("--\n"); }))
            << "the elevated copy was not started";
    }

    fs::path steam_, game_, program_, log_;
};

TEST_F(ElevatedChange, TheWindowWaitsWithoutBlockingAndSaysTheReason) {
    removeWithAdministrator();
    EXPECT_EQ(bytesOf(log_), "--remove\n" + game_.string() + "\n--\n");
    // While it waits: the game folder's buttons off, the window answering, the sentence said.
    EXPECT_FALSE(IsWindowEnabled(control(kRemove)));
    EXPECT_FALSE(IsWindowEnabled(control(kBrowse)));
    EXPECT_FALSE(IsWindowEnabled(control(kFolderList)));
    EXPECT_EQ(textOf(control(kStatus)),
              L"The change with administrator rights is under way; this window says how it went "
              L"as soon as it ends.");
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result))
        << "the window does not answer while the elevated copy works";
    // A second press does nothing: no question, no second copy.
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kRemove, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kRemove)));
    EXPECT_FALSE(
        waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2)))
        << "a second press asked again";
    // The copy found the game running: the window says so, not a general failure, in the
    // status and, as nothing was removed, in a message box the player cannot miss.
    release(3);
    const std::wstring refusal = L"RDR2.exe is running with Dwindler.asi loaded from " +
                                 game_.wstring() +
                                 L": close the game first, then try again. Nothing was removed.";
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = ownedDialog()) != nullptr; }))
        << "the refusal showed in no message box";
    EXPECT_EQ(textOf(box), L"Dwindler settings");
    EXPECT_EQ(messageOf(box), refusal);
    EXPECT_EQ(textOf(control(kStatus)), refusal);
    ASSERT_TRUE(answer(IDOK));
    ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(control(kRemove)) != FALSE; }));
    EXPECT_EQ(bytesOf(log_), "--remove\n" + game_.string() + "\n--\n")
        << "the elevated copy was started more than once";
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Closed while the elevated copy works: the window goes at once and the program ends, the copy
// goes on by itself.
TEST_F(ElevatedChange, ClosingMidwayEndsTheProgram) {
    removeWithAdministrator();
    PostMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
        << "the program lives on after its window closed";
    DWORD status = 259;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_FALSE(IsWindow(window_));
}

// Answers the message box or dialog `window` shows with `button`, once it shows; false when
// none showed, or it stayed.
template <class Test>
bool answerDialog(const Test& test, int button, HWND* shown = nullptr) {
    HWND dialog = nullptr;
    if (!waitFor([&] { return (dialog = test.dialogOfWindow()) != nullptr; })) return false;
    if (shown) *shown = dialog;
    PostMessageW(dialog, WM_COMMAND, button, 0);
    return waitFor([&] { return !IsWindow(dialog); });
}

// Remove in the game folder the window was started in, each answer to its two questions: No to
// the first removes nothing and asks nothing more; Yes, then No, removes Dwindler.asi and keeps
// the settings; Yes, Yes removes both.
struct RemoveCase {
    const char* name;
    int first, second;  // 0: the question is not asked
    bool pluginStays, settingsStay;
    const wchar_t* said;  // the status: this, the folder, then `after`; nothing new for none
    const wchar_t* after;
};

void PrintTo(const RemoveCase& c, std::ostream* out) { *out << c.name; }

class RemoveQuestions : public SettingsWindowTest, public testing::WithParamInterface<RemoveCase> {
  public:
    HWND dialogOfWindow() const { return ownedDialog(); }
};

TEST_P(RemoveQuestions, EachAnswerDoesWhatItSays) {
    const RemoveCase& c = GetParam();
    // The case's name is in the folder's, after a '/': as Windows names the folder.
    const std::wstring folder = fs::path(folder_).make_preferred().wstring();
    writeBytes(folder_ / "Dwindler.asi", "a plug-in");
    writeBytes(ini_, kOpened);
    start();
    ASSERT_TRUE(window_);
    ASSERT_TRUE(waitFor([&] { return IsWindowVisible(control(kRemove)) != FALSE; }))
        << "Remove never showed for a game folder with Dwindler.asi";
    const std::wstring before = textOf(control(kStatus));
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kRemove, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kRemove)));
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }));
    EXPECT_EQ(textOf(question), L"Remove Dwindler");
    EXPECT_EQ(messageOf(question), L"Remove Dwindler.asi from " + folder +
                                       L"?\n\nThe game then starts without Dwindler.");
    ASSERT_TRUE(answerDialog(*this, c.first));
    if (c.second != 0) {
        ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }))
            << "no question whether to delete Dwindler.ini too";
        EXPECT_EQ(messageOf(question),
                  L"Delete Dwindler.ini too, with your settings?\n\nNo keeps it, for when you "
                  L"install Dwindler again.");
        ASSERT_TRUE(answerDialog(*this, c.second));
    }
    if (c.said) {
        const std::wstring said = c.said + folder + c.after;
        ASSERT_TRUE(waitFor([&] { return textOf(control(kStatus)) == said; }))
            << narrow(textOf(control(kStatus)));
        // Gone from the folder, the plug-in: the row offers no Remove now.
        EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(control(kRemove)); }));
        // The window's own doing: the sentence stays while the file and the folder are looked at
        // again, and Revert, which puts the settings back, asks nothing of another program.
        EXPECT_FALSE(waitFor([&] { return textOf(control(kStatus)) != said; }, nullptr,
                             std::chrono::milliseconds(2500)))
            << narrow(textOf(control(kStatus)));
        if (!c.settingsStay) {
            PostMessageW(control(kRevert), BM_CLICK, 0, 0);
            EXPECT_TRUE(waitFor([&] { return fs::exists(ini_); })) << "Revert wrote nothing back";
            EXPECT_EQ(ownedDialog(), nullptr)
                << "Revert asked as if another program had changed it";
            EXPECT_EQ(bytesOf(ini_), kOpened);
            fs::remove(ini_);
        }
    } else {
        EXPECT_FALSE(
            waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2)))
            << "No to the first question asked another";
        EXPECT_EQ(textOf(control(kStatus)), before);
        EXPECT_TRUE(IsWindowVisible(control(kRemove)));
    }
    EXPECT_EQ(ownedDialog(), nullptr) << "a removal made asks nothing more";
    EXPECT_EQ(fs::exists(folder_ / "Dwindler.asi"), c.pluginStays);
    EXPECT_EQ(fs::exists(ini_), c.settingsStay);
    if (c.settingsStay) {
        EXPECT_EQ(bytesOf(ini_), kOpened);
    }
    // Closed, the window writes no Dwindler.ini back into the folder.
    EXPECT_EQ(closeWithEscape(), 0u);
    EXPECT_EQ(fs::exists(ini_), c.settingsStay);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RemoveQuestions,
    testing::Values(RemoveCase{"No", IDNO, 0, true, true, nullptr, nullptr},
                    RemoveCase{"YesThenNo", IDYES, IDNO, false, true,
                               L"Dwindler.asi is removed from ", L"; Dwindler.ini is kept."},
                    RemoveCase{"YesThenYes", IDYES, IDYES, false, false,
                               L"Dwindler.asi and Dwindler.ini are removed from ", L"."}),
    [](const testing::TestParamInfo<RemoveCase>& row) { return std::string(row.param.name); });

// The worker held, as a slow disk (a network folder, a drive spinning up) holds it: the window
// waits at this named event before each job while the test holds it.
class WorkerGate {
  public:
    WorkerGate()
        : name_(L"dwindler-worker-gate-" + std::to_wstring(GetCurrentProcessId())),
          event_(CreateEventW(nullptr, TRUE, TRUE, name_.c_str())) {
        SetEnvironmentVariableW(L"DWINDLER_WORKER_GATE", name_.c_str());
    }
    ~WorkerGate() {
        SetEnvironmentVariableW(L"DWINDLER_WORKER_GATE", nullptr);
        release();
        CloseHandle(event_);
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    void hold() { ResetEvent(event_); }
    void release() { SetEvent(event_); }

  private:
    std::wstring name_;
    HANDLE event_;
};

// Whether the window answers a message at once, as it does while its worker waits.
bool answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}

// Remove in the game folder the window was started in, while the worker waits on a slow disk:
// the first question needs no disk, the second waits for the worker's look at what Remove
// would delete, and the game folder's buttons are off meanwhile.
class HeldRemove : public SettingsWindowTest {
  public:
    HWND dialogOfWindow() const { return ownedDialog(); }

  protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        writeBytes(folder_ / "Dwindler.asi", "a plug-in");
        writeBytes(ini_, kOpened);
        start();
        ASSERT_TRUE(window_);
        ASSERT_TRUE(waitFor([&] { return IsWindowVisible(control(kRemove)) != FALSE; }))
            << "Remove never showed for a game folder with Dwindler.asi";
    }

    // Remove pressed, the first question answered Yes, the worker held: no second question yet.
    void removeWhileHeld() {
        gate_.hold();
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kRemove, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control(kRemove)));
        HWND question = nullptr;
        ASSERT_TRUE(answerDialog(*this, IDYES, &question)) << "no question whether to remove";
        EXPECT_FALSE(
            waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2)))
            << "the second question came before the worker looked";
        EXPECT_FALSE(IsWindowEnabled(control(kRemove)));
        EXPECT_FALSE(IsWindowEnabled(control(kInstall)));
        EXPECT_TRUE(answers(window_)) << "the window waits for the worker";
    }

    WorkerGate gate_;
};

// Closed while the worker has yet to look: the window goes once the worker lets go, asks
// nothing more, removes nothing, and the program ends.
TEST_F(HeldRemove, ClosedWhileTheWorkerLooksRemovesNothing) {
    removeWhileHeld();
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindowVisible(window_); })) << "the window stayed";
    gate_.release();
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
        << "the program lives on after its window closed";
    DWORD status = 259;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(bytesOf(folder_ / "Dwindler.asi"), "a plug-in");
    EXPECT_EQ(bytesOf(ini_), kOpened);
}

// Asked to close while the second question is up (from the taskbar, say): the window stays, and
// the answer is taken as given.
TEST_F(HeldRemove, AskedToCloseDuringTheSecondQuestionItStaysForTheAnswer) {
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kRemove, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kRemove)));
    ASSERT_TRUE(answerDialog(*this, IDYES)) << "no question whether to remove";
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }))
        << "no question whether to delete Dwindler.ini too";
    PostMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(waitFor([&] { return !IsWindow(question); }, nullptr, std::chrono::seconds(2)))
        << "the question went with the window";
    ASSERT_TRUE(answerDialog(*this, IDNO));
    const std::wstring folder = fs::path(folder_).make_preferred().wstring();
    ASSERT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) ==
               L"Dwindler.asi is removed from " + folder + L"; Dwindler.ini is kept.";
    })) << narrow(textOf(control(kStatus)));
    EXPECT_EQ(bytesOf(ini_), kOpened);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Pressed while the look the window asks for every two seconds waits: once the worker lets go,
// the second question, then the removal, in turn, and the buttons work again.
TEST_F(HeldRemove, PressedWhileALookWaitsAsksInTurn) {
    gate_.hold();
    // Past the next look's time: that look waits at the gate, and the check queues behind it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    removeWhileHeld();
    gate_.release();
    HWND question = nullptr;
    ASSERT_TRUE(answerDialog(*this, IDYES, &question))
        << "no question whether to delete Dwindler.ini too";
    const std::wstring folder = fs::path(folder_).make_preferred().wstring();
    const std::wstring said = L"Dwindler.asi and Dwindler.ini are removed from " + folder + L".";
    ASSERT_TRUE(waitFor([&] { return textOf(control(kStatus)) == said; }))
        << narrow(textOf(control(kStatus)));
    EXPECT_FALSE(fs::exists(folder_ / "Dwindler.asi"));
    EXPECT_FALSE(fs::exists(ini_));
    // Gone from the folder, the plug-in: the row offers no Remove now, and works again.
    EXPECT_TRUE(waitFor([&] { return !IsWindowVisible(control(kRemove)); }));
    EXPECT_TRUE(IsWindowEnabled(control(kRemove)));
    EXPECT_EQ(ownedDialog(), nullptr);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// The check's answer comes while another question of the window is up (Revert's, after the file
// was saved elsewhere): the second question waits until that one is answered, never over it,
// and the removal follows the answers given.
TEST_F(HeldRemove, AnAnswerThatComesDuringAnotherQuestionWaitsForIt) {
    removeWhileHeld();
    const std::string edited = "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.9\r\n";
    writeBytes(ini_, edited);
    ASSERT_TRUE(waitFor([&] { return textOf(control(kScaleEdit)) == L"0.9"; }))
        << "the edit made elsewhere never showed";
    PostMessageW(control(kRevert), BM_CLICK, 0, 0);
    HWND revert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (revert = ownedDialog()) != nullptr; }))
        << "no question before Revert";
    gate_.release();
    EXPECT_FALSE(waitFor([&] { return ownedDialogs() > 1u; }, nullptr, std::chrono::seconds(3)))
        << "the second question came over Revert's";
    EXPECT_EQ(textOf(revert), L"Revert Dwindler.ini");
    PostMessageW(revert, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindow(revert); }));
    HWND question = nullptr;
    ASSERT_TRUE(waitFor([&] { return (question = ownedDialog()) != nullptr; }))
        << "no question whether to delete Dwindler.ini too, once Revert's was answered";
    EXPECT_EQ(messageOf(question),
              L"Delete Dwindler.ini too, with your settings?\n\nNo keeps it, for when you "
              L"install Dwindler again.");
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindow(question); }));
    const std::wstring folder = fs::path(folder_).make_preferred().wstring();
    ASSERT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) ==
               L"Dwindler.asi is removed from " + folder + L"; Dwindler.ini is kept.";
    })) << narrow(textOf(control(kStatus)));
    EXPECT_FALSE(fs::exists(folder_ / "Dwindler.asi"));
    EXPECT_EQ(bytesOf(ini_), edited);
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Notepad saved the settings as Dwindler.ini.txt, and there is no Dwindler.ini: the window opens
// at once while its worker has yet to look at the folder, and says neither that there is no
// file nor what is misplaced; the worker's look brings the banner, and Repair puts the file in
// place.
class HeldLook : public SettingsWindowTest {
  public:
    HWND dialogOfWindow() const { return ownedDialog(); }

  protected:
    WorkerGate gate_;
};

TEST_F(HeldLook, AMisplacedFileIsShownOnceTheWorkerLooked) {
    const std::string settings =
        "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
        "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n";
    writeBytes(folder_ / "Dwindler.ini.txt", settings);
    gate_.hold();
    start();
    ASSERT_TRUE(window_);
    EXPECT_EQ(textOf(control(kStatus)), L"");
    EXPECT_FALSE(IsWindowVisible(control(kBanner)));
    EXPECT_TRUE(answers(window_)) << "the window waits for the worker";
    gate_.release();
    ASSERT_TRUE(waitFor([&] { return IsWindowVisible(control(kBanner)) != FALSE; }))
        << "the look's misplaced file never showed";
    EXPECT_EQ(textOf(control(kBanner)),
              L"Dwindler.ini has a mistake: the game uses the fallback sizes until it is "
              L"repaired.");
    EXPECT_TRUE(IsWindowVisible(control(kRepair)));
    EXPECT_EQ(textOf(control(kStatus)), L"");
    PostMessageW(control(kRepair), BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    ASSERT_TRUE(waitFor([&] { return (dialog = ownedDialog()) != nullptr; }));
    EXPECT_EQ(textOf(GetDlgItem(dialog, kRepairList)), L"Dwindler.ini.txt \u2192 Dwindler.ini");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    expectFile("Repair... and OK, a Dwindler.ini.txt", "", settings);
    EXPECT_FALSE(fs::exists(folder_ / "Dwindler.ini.txt"));
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) ==
               L"Repaired Dwindler.ini: the game reads the values shown. Revert undoes it.";
    })) << narrow(textOf(control(kStatus)));
    EXPECT_FALSE(IsWindowVisible(control(kBanner)));
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Two installs found (two Steam libraries), one with Dwindler.asi and one without: the window
// switches between them while its worker looks at them, and ends showing the one chosen last,
// its row, its title and its file, never a look at the other one that came late.
class TwoInstalls : public StartedElsewhere {
  protected:
    void SetUp() override {
        StartedElsewhere::SetUp();
        const fs::path steam = folder_ / "Steam";
        const fs::path library = folder_ / "Library";
        withPlugin_ = steam / "steamapps" / "common" / "RDR2";
        without_ = library / "steamapps" / "common" / "RDR2";
        for (const fs::path& at : {steam, library}) {
            fs::create_directories(at / "steamapps" / "common" / "RDR2");
            writeBytes(at / "steamapps" / "common" / "RDR2" / "RDR2.exe", "MZ");
            writeBytes(
                at / "steamapps" / "appmanifest_1174180.acf",
                "\"AppState\"\n{\n\t\"appid\"\t\t\"1174180\"\n\t\"installdir\"\t\t\"RDR2\"\n}"
                "\n");
        }
        std::string libraryText;
        for (char c : library.string())
            libraryText += c == '\\' ? std::string("\\\\") : std::string(1, c);
        writeBytes(steam / "steamapps" / "libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"1\"\t\t\"" + libraryText + "\"\n}\n");
        writeBytes(withPlugin_ / "Dwindler.asi", "an older plug-in");
        ASSERT_TRUE(nameSteamFolder(steam));
        const fs::path downloads = folder_ / "Downloads";
        program_ = unpackRelease(downloads);
    }

    // Chooses `folder` in the drop-down, as the player does.
    void choose(const fs::path& folder) {
        HWND list = control(kFolderList);
        const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, i, 0);
            std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            if (text.rfind(folder.wstring() + L" ", 0) != 0) continue;
            SendMessageW(list, CB_SETCURSEL, i, 0);
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kFolderList, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list));
            return;
        }
        ADD_FAILURE() << "not in the drop-down: " << folder.string();
    }

    fs::path withPlugin_, without_, program_;
};

TEST_F(TwoInstalls, AFolderSwitchWhileTheWorkerLooksShowsTheFolderChosenLast) {
    start(program_.wstring(), folder_ / "Downloads");
    ASSERT_TRUE(window_);
    ASSERT_EQ(SendMessageW(control(kFolderList), CB_GETCOUNT, 0, 0), 2);
    const std::wstring install =
        L"Dwindler.asi is not in this game folder yet: Install copies it there. The game also "
        L"needs the script host ScriptHookRDR2 for it to run.";
    // Back and forth, each switch asking the worker for a look while the one before runs.
    for (int round = 0; round < 4; ++round) {
        choose(withPlugin_);
        choose(without_);
    }
    EXPECT_EQ(textOf(window_), L"Dwindler settings - " + without_.wstring());
    ASSERT_TRUE(waitFor([&] { return textOf(control(kPluginSentence)) == install; }))
        << narrow(textOf(control(kPluginSentence)));
    EXPECT_TRUE(IsWindowVisible(control(kInstall)));
    EXPECT_FALSE(IsWindowVisible(control(kRemove)));
    // The next looks, every two seconds, are of the same folder: the row stays.
    EXPECT_FALSE(waitFor([&] { return textOf(control(kPluginSentence)) != install; }, nullptr,
                         std::chrono::seconds(5)))
        << "a look at the other folder came late: " << narrow(textOf(control(kPluginSentence)));
    // The other folder, chosen back: its plug-in, whose version cannot be read, is offered an
    // update and a removal.
    choose(withPlugin_);
    ASSERT_TRUE(waitFor([&] { return IsWindowVisible(control(kRemove)) != FALSE; }));
    EXPECT_EQ(textOf(control(kInstall)), L"&Update");
    EXPECT_EQ(textOf(window_), L"Dwindler settings - " + withPlugin_.wstring());
    drag(0, 60);
    ASSERT_TRUE(waitFor([&] {
        return bytesOf(withPlugin_ / "Dwindler.ini").find("PedScaleMale=0.6\r\n") !=
               std::string::npos;
    }));
    EXPECT_FALSE(fs::exists(without_ / "Dwindler.ini")) << "the move went to the folder left";
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Closed at once, while the worker makes its first look: the program ends, without a crash or
// a wait, and a look's result that came meanwhile is freed.
TEST_F(TwoInstalls, ClosedWhileTheWorkerLooksTheProgramEnds) {
    // A loader of 8 MiB in each folder: a look that takes a while to read.
    for (const fs::path& game : {withPlugin_, without_}) {
        std::string loader(8u << 20, 'x');
        loader.replace(0, 2, "MZ");
        writeBytes(game / "dinput8.dll", loader);
    }
    for (int round = 0; round < 3; ++round) {
        start(program_.wstring(), folder_ / "Downloads");
        ASSERT_TRUE(window_);
        choose(without_);
        PostMessageW(window_, WM_CLOSE, 0, 0);
        ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
            << "the program lives on after its window closed";
        DWORD status = 259;
        GetExitCodeProcess(process_.hProcess, &status);
        EXPECT_EQ(status, 0u) << "round " << round;
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = {};
    }
}

// Browse...: the folder picker, driven through its own dialog. Cancel changes nothing; a folder
// without RDR2.exe gets a message box that names it, and the window stays on its folder.
class BrowseFolder : public TwoInstalls {
  public:
    HWND dialogOfWindow() const { return ownedDialog(); }
};

TEST_F(BrowseFolder, CancelChangesNothingAndANonGameFolderIsRefused) {
    start(program_.wstring(), folder_ / "Downloads");
    ASSERT_TRUE(window_);
    const std::wstring title = textOf(window_);
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kBrowse, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kBrowse)));
    HWND picker = nullptr;
    ASSERT_TRUE(answerDialog(*this, IDCANCEL, &picker)) << "no folder picker showed";
    EXPECT_FALSE(
        waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2)))
        << "Cancel was followed by a message";
    EXPECT_EQ(textOf(window_), title);

    // OK on the folder the picker opens at: no game folder, said in a message box.
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kBrowse, BN_CLICKED),
                 reinterpret_cast<LPARAM>(control(kBrowse)));
    ASSERT_TRUE(answerDialog(*this, IDOK, &picker)) << "no folder picker showed";
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = ownedDialog()) != nullptr; }))
        << "a folder without RDR2.exe was taken without a word";
    EXPECT_EQ(textOf(box), L"Not a game folder");
    const std::wstring sentence = messageOf(box);
    EXPECT_TRUE(sentence.ends_with(
        L" does not hold RDR2.exe. Choose the game folder, the one that holds RDR2.exe."))
        << narrow(sentence);
    EXPECT_NE(sentence.rfind(L"RDR2.exe. Choose"), 0u);
    ASSERT_TRUE(answerDialog(*this, IDOK));
    EXPECT_EQ(textOf(window_), title);
    EXPECT_EQ(SendMessageW(control(kFolderList), CB_GETCOUNT, 0, 0), 2)
        << "the refused folder went into the drop-down";
    EXPECT_EQ(closeWithEscape(), 0u);
}

// Browse...'s check whether the folder picked holds RDR2.exe, on a slow disk: meanwhile the
// window answers, its game folder's row off, and says nothing; once the worker lets go, the
// refusal. Closed while it waits, the window drops the check's result: no message box, and the
// program ends.
class HeldBrowse : public BrowseFolder {
  protected:
    // The picker answered OK on the folder it opens at, which holds no RDR2.exe, the worker held.
    void pickWhileHeld() {
        gate_.hold();
        PostMessageW(window_, WM_COMMAND, MAKEWPARAM(kBrowse, BN_CLICKED),
                     reinterpret_cast<LPARAM>(control(kBrowse)));
        ASSERT_TRUE(answerDialog(*this, IDOK)) << "no folder picker showed";
        EXPECT_FALSE(
            waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2)))
            << "the folder was judged before the worker looked";
        EXPECT_FALSE(IsWindowEnabled(control(kBrowse)));
        EXPECT_FALSE(IsWindowEnabled(control(kFolderList)));
        EXPECT_TRUE(answers(window_)) << "the window waits for the worker";
    }

    WorkerGate gate_;
};

TEST_F(HeldBrowse, TheRefusalWaitsForTheWorkerAndClosingDropsIt) {
    start(program_.wstring(), folder_ / "Downloads");
    ASSERT_TRUE(window_);
    const std::wstring title = textOf(window_);
    pickWhileHeld();
    gate_.release();
    HWND box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = ownedDialog()) != nullptr; }))
        << "a folder without RDR2.exe was taken without a word";
    EXPECT_EQ(textOf(box), L"Not a game folder");
    ASSERT_TRUE(answerDialog(*this, IDOK));
    EXPECT_TRUE(IsWindowEnabled(control(kBrowse)));
    EXPECT_TRUE(IsWindowEnabled(control(kFolderList)));
    EXPECT_EQ(textOf(window_), title);

    pickWhileHeld();
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor([&] { return !IsWindowVisible(window_); })) << "the window stayed";
    gate_.release();
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
        << "the program lives on after its window closed";
    DWORD status = 259;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_EQ(status, 0u);
}

// A game folder that Windows protects, as one under C:\Program Files: here made immutable, which
// even root cannot write in, by chattr run through Wine's way of starting a program of this
// system. The window is started there, on a Dwindler.ini with the player's comments; its
// elevated copy is the stand-in, which the test lets run the real program once it has given the
// rights that copy would have (the folder made writable again).
class ElevatedSave : public SettingsWindowTest {
  protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        // Spaces and a letter beyond ASCII: one argument for the elevated copy all the same.
        game_ = folder_ / L"Program Files \u00fc" / L"Red Dead Redemption 2";
        fs::create_directories(game_);
        writeBytes(game_ / "RDR2.exe", "MZ");
        ini_ = game_ / "Dwindler.ini";
        writeBytes(ini_, kCommented);
        log_ = folder_ / "stand-in.log";
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        const fs::path standIn = fs::path(self).parent_path() / "elevated_stand_in.exe";
        ASSERT_TRUE(fs::exists(standIn)) << standIn.string();
        SetEnvironmentVariableW(L"DWINDLER_ELEVATED_STAND_IN", standIn.c_str());
        SetEnvironmentVariableW(L"DWINDLER_STAND_IN_LOG", log_.c_str());
        SetEnvironmentVariableW(L"DWINDLER_STAND_IN_PROGRAM", gProgram.c_str());
        if (!protect(true)) GTEST_SKIP() << "this system cannot protect a folder from root";
        start(gProgram, game_);
    }

    void TearDown() override {
        release("1");  // a stand-in still waiting ends
        protect(false);
        for (const wchar_t* name : {L"DWINDLER_ELEVATED_STAND_IN", L"DWINDLER_STAND_IN_LOG",
                                    L"DWINDLER_STAND_IN_PROGRAM"}) {
            SetEnvironmentVariableW(name, nullptr);
        }
        SettingsWindowTest::TearDown();
    }

    // Makes the game folder immutable (or writable again); true when a file can then not (or
    // can) be made in it.
    bool protect(bool on) {
        using UnixName = char*(CDECL*)(const wchar_t*);
        auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
        if (!unixName) return false;
        char* unix = unixName(game_.c_str());
        if (!unix) return false;
        std::wstring command = std::wstring(L"start.exe /wait /unix /usr/bin/chattr ") +
                               (on ? L"+i" : L"-i") + L" \"" + utf16(unix) + L"\"";
        HeapFree(GetProcessHeap(), 0, unix);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION chattr{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &startup, &chattr)) {
            return false;
        }
        WaitForSingleObject(chattr.hProcess, 60000);
        CloseHandle(chattr.hProcess);
        CloseHandle(chattr.hThread);
        // start /wait may return before the program of this system has ended: the folder is
        // looked at until it is as asked, or for long enough to say it never will be.
        if (!waitFor([&] { return writable() != on; })) return false;
        // A probe made just as the folder turned immutable could not be deleted on close.
        if (!on) {
            for (const auto& entry : fs::directory_iterator(game_)) {
                if (entry.path().filename().wstring().starts_with(L"probe-")) {
                    fs::remove(entry.path());
                }
            }
        }
        return true;
    }

    // Whether a new file can be made in the game folder: each probe has a name of its own, as
    // one may be left behind (above).
    bool writable() {
        const fs::path probe = game_ / ("probe-" + std::to_string(++probes_));
        HANDLE made = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (made == INVALID_HANDLE_VALUE) return false;
        CloseHandle(made);
        return true;
    }

    static std::wstring utf16(const char* text) {
        const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
        std::wstring out(static_cast<std::size_t>(length > 0 ? length - 1 : 0), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), length);
        return out;
    }

    // Lets the stand-in end with a status, or "run" the real program first.
    void release(const std::string& what) {
        writeBytes(fs::path(log_.wstring() + L".go"), what + "\n");
    }
    // A stand-in started later waits again.
    void holdNext() { fs::remove(fs::path(log_.wstring() + L".go")); }

    // Answers the message box the window shows with `button`; its sentence in `said`.
    bool answer(int button, std::wstring* said = nullptr, std::wstring* title = nullptr) {
        HWND dialog = nullptr;
        if (!waitFor([&] { return (dialog = ownedDialog()) != nullptr; })) return false;
        if (said) *said = messageOf(dialog);
        if (title) *title = textOf(dialog);
        PostMessageW(dialog, WM_COMMAND, button, 0);
        return waitFor([&] { return !IsWindow(dialog); });
    }

    bool noQuestionFor2Seconds() const {
        return !waitFor([&] { return ownedDialog() != nullptr; }, nullptr, std::chrono::seconds(2));
    }

    std::wstring refusal() const {
        return L"Dwindler.ini could not be written, so nothing was changed: this program may not "
               L"write in " +
               game_.wstring() +
               L". Windows protects folders such as C:\\Program Files, and writing there needs "
               L"the rights it asks for when you choose Run as administrator; or move the game to "
               L"a folder of your own.";
    }

    // The stand-in's log of one start: its arguments, one a line.
    std::string started(const std::string& values) const {
        const std::u8string file = ini_.u8string();
        return "--save-settings\n" + std::string(file.begin(), file.end()) + "\n" + values + "--\n";
    }

    // A move refused: the question, its sentence and title checked, answered `button`.
    void moveAndAnswer(int button) {
        drag(0, 60);
        std::wstring said, title;
        ASSERT_TRUE(answer(button, &said, &title)) << "no question after a refused save";
        EXPECT_EQ(title, L"Administrator rights");
        EXPECT_EQ(said, refusal() + L"\n\n" + kAskSave);
    }

    static constexpr const char* kCommented =
        "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8 ; men\r\n"
        "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the end\r\n";
    static constexpr const wchar_t* kAskSave =
        L"Save your changes with administrator rights? Windows asks you to allow it.\n\nNo leaves "
        L"Dwindler.ini as it is and keeps your changes in this window.";
    static constexpr const wchar_t* kKeptUnsaved =
        L"Changes not saved yet stay in this window; closing it offers to save them with "
        L"administrator rights.";

    fs::path game_, log_;
    unsigned probes_ = 0;
};

// The longest status the window says, the refusal with its folder and what waits, in the
// language the window speaks (DWINDLER_LANG, which it inherits), at every width from the
// window's narrowest to the one it opens with: every line within the edit control's formatting
// rectangle, none cut. The edit control breaks lines where it will, not always where the
// window's measure of the text does: Chinese and Japanese between any two characters.
class ALongStatus : public ElevatedSave, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        const std::string tag = GetParam();
        SetEnvironmentVariableW(L"DWINDLER_LANG", std::wstring(tag.begin(), tag.end()).c_str());
        ElevatedSave::SetUp();
    }
    void TearDown() override {
        ElevatedSave::TearDown();
        SetEnvironmentVariableW(L"DWINDLER_LANG", nullptr);
    }
};

TEST_P(ALongStatus, ShowsEveryLineAtEveryWidth) {
    drag(0, 60);
    ASSERT_TRUE(answer(IDNO)) << "no question after a refused save";
    // The refusal names the folder in every language.
    const std::wstring folder = fs::path(game_).make_preferred().wstring();
    ASSERT_TRUE(waitFor([&] {
        return textOf(control(kStatus)).find(folder) != std::wstring::npos;
    })) << narrow(textOf(control(kStatus)));
    RECT opening{};
    GetWindowRect(window_, &opening);
    MINMAXINFO limits{};
    SendMessageW(window_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    std::printf("%s at %d dpi, from %ld to %ld pixels wide:\n", GetParam(), gDpi,
                limits.ptMinTrackSize.x, opening.right - opening.left);
    expectStatusWhole("as opened");
    // Steps no wider than the edit control's margins, so that some width ends a line within
    // a margin of a word.
    for (LONG width = opening.right - opening.left - 3;
         width >= limits.ptMinTrackSize.x && !HasFailure(); width -= 3) {
        SetWindowPos(window_, nullptr, 0, 0, width, opening.bottom - opening.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        expectStatusWhole(std::to_string(width) + " wide");
    }
    SetWindowPos(window_, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    expectStatusWhole("at its smallest");
}

INSTANTIATE_TEST_SUITE_P(Scripts, ALongStatus, testing::Values("en", "ru", "ja", "zh-Hant"),
                         [](const testing::TestParamInfo<const char*>& language) {
                             std::string name = language.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Yes: the copy writes the value chosen, the player's comments kept; a move made while it works
// waits, and closing the window offers to save it too.
TEST_F(ElevatedSave, YesWritesTheValuesAndKeepsTheComments) {
    moveAndAnswer(IDYES);
    ASSERT_TRUE(waitFor([&] { return bytesOf(log_).ends_with("--\n"); }))
        << "the elevated copy was not started";
    EXPECT_EQ(bytesOf(log_), started("PedScaleMale=0.6\n"));
    EXPECT_EQ(textOf(control(kStatus)),
              L"The change with administrator rights is under way; this window says how it went "
              L"as soon as it ends.");
    EXPECT_EQ(bytesOf(ini_), kCommented);

    // Meanwhile Women's slider: refused too, and said so in the status alone.
    drag(1, 40);
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) == refusal() + L" " + kKeptUnsaved;
    })) << narrow(textOf(control(kStatus)));
    EXPECT_TRUE(noQuestionFor2Seconds()) << "a second move asked again";

    ASSERT_TRUE(protect(false));
    release("run");
    const std::wstring saved =
        L"Saved with administrator rights: PedScaleMale=0.6. " + std::wstring(kKeptUnsaved);
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)) == saved; }))
        << narrow(textOf(control(kStatus)));
    const std::string menSaved =
        "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; men\r\n"
        "PedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the end\r\n";
    EXPECT_EQ(bytesOf(ini_), menSaved);
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.6");
    EXPECT_EQ(textOf(control(kScaleEdit + 1)), L"0.4") << "the move made meanwhile was lost";
    EXPECT_EQ(ownedDialog(), nullptr) << "a save is no refusal";

    // Closing, the folder protected again: the question, Yes, and the window goes at once; the
    // copy saves Women's value after it.
    holdNext();
    ASSERT_TRUE(protect(true));
    PostMessageW(window_, WM_CLOSE, 0, 0);
    std::wstring said;
    ASSERT_TRUE(answer(IDYES, &said)) << "closing with a change unsaved asked nothing";
    EXPECT_EQ(said, L"Your last changes are not saved in " + ini_.wstring() +
                        L". Save them with administrator rights before the window closes? "
                        L"Windows asks you to allow it.\n\nNo closes the window without them; "
                        L"Cancel keeps it open.");
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0);
    const std::string both = started("PedScaleMale=0.6\n") + started("PedScaleFemale=0.4\n");
    EXPECT_TRUE(waitFor([&] { return bytesOf(log_) == both; })) << bytesOf(log_);
    ASSERT_TRUE(protect(false));
    release("run");
    EXPECT_TRUE(waitFor([&] {
        return bytesOf(ini_) ==
               "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; "
               "men\r\nPedScaleFemale=0.4\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the "
               "end\r\n";
    })) << shown(bytesOf(ini_));
}

// No: the file stays as it was, the status says the changes wait, a later move asks nothing,
// and closing asks once more: Cancel keeps the window, No closes it without them.
TEST_F(ElevatedSave, NoLeavesTheFileAndSaysSo) {
    moveAndAnswer(IDNO);
    const std::wstring waiting = refusal() + L" " + kKeptUnsaved;
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)) == waiting; }))
        << narrow(textOf(control(kStatus)));
    EXPECT_EQ(bytesOf(ini_), kCommented);
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.6") << "the control keeps its value";

    // Animals' slider: refused again, the same two sentences, and no second question.
    drag(2, 120);
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)) == waiting; }))
        << narrow(textOf(control(kStatus)));
    EXPECT_TRUE(noQuestionFor2Seconds()) << "a later move asked again";

    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(answer(IDCANCEL)) << "closing with changes unsaved asked nothing";
    EXPECT_TRUE(IsWindow(window_)) << "Cancel closed the window";
    PostMessageW(window_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(answer(IDNO));
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(bytesOf(ini_), kCommented);
    EXPECT_FALSE(fs::exists(log_)) << "an elevated copy was started";
}

// Closed while the copy works, with nothing else waiting: the window goes at once, asking
// nothing, and the copy still saves.
TEST_F(ElevatedSave, ClosingWhileTheCopyWorksLetsItSave) {
    moveAndAnswer(IDYES);
    ASSERT_TRUE(waitFor([&] { return bytesOf(log_).ends_with("--\n"); }));
    PostMessageW(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 20000), WAIT_OBJECT_0)
        << "the program lives on after its window closed";
    DWORD status = 259;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_EQ(status, 0u);
    ASSERT_TRUE(protect(false));
    release("run");
    EXPECT_TRUE(waitFor([&] {
        return bytesOf(ini_) ==
               "; my sizes, tuned by hand\r\n[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.6 ; "
               "men\r\nPedScaleFemale=0.7\r\nPedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n; the "
               "end\r\n";
    })) << shown(bytesOf(ini_));
    EXPECT_EQ(bytesOf(log_), started("PedScaleMale=0.6\n"));
}

// The copy still refused (the folder stays protected): the reason in the status and in a message
// box, and the value still waits.
TEST_F(ElevatedSave, ACopyRefusedToSaysWhyAndTheValueWaits) {
    moveAndAnswer(IDYES);
    ASSERT_TRUE(waitFor([&] { return bytesOf(log_).ends_with("--\n"); }));
    release("run");
    std::wstring said, title;
    ASSERT_TRUE(answer(IDOK, &said, &title)) << "the refusal showed in no message box";
    EXPECT_EQ(title, L"Dwindler settings");
    EXPECT_EQ(said, refusal() + L" " + kKeptUnsaved);
    EXPECT_EQ(textOf(control(kStatus)), said);
    EXPECT_EQ(bytesOf(ini_), kCommented);
    EXPECT_EQ(textOf(control(kScaleEdit)), L"0.6");
}

std::wstring clipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = characters;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void emptyClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// Started on a file named on the command line, in German: the title, the verdict and Copy for a
// help request all speak of that file. The copy is in English, which most people who answer
// read, and the status says how to have it in German: Shift held as the button is pressed.
TEST_F(SettingsWindowTest, TheHelpRequestSpeaksOfTheWindowsFileInEnglish) {
    fs::create_directories(folder_ / "sub");
    const fs::path file = folder_ / "sub" / "other.ini";
    writeBytes(file,
               "[SETTINGS]\r\nPedScaleMale=0.3\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\n"
               "PlayerScale=1.0\r\n");
    writeBytes(ini_,
               "[SETTINGS]\r\nPedScaleMale=0.9\r\nPedScaleFemale=0.5\r\nPedScaleAnimals=0.5\r\n"
               "PlayerScale=1.0\r\n");
    // As the help request names it: the profile folder hidden.
    std::wstring shownFile = file.wstring();
    wchar_t profile[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    if (length > 0 && shownFile.rfind(profile, 0) == 0) {
        shownFile = L"%USERPROFILE%" + shownFile.substr(length);
    }
    start(gProgram, folder_, L" --lang de sub\\other.ini");
    ASSERT_TRUE(window_);
    const std::wstring title = textOf(window_);
    EXPECT_TRUE(title.ends_with(L" - " + file.wstring())) << narrow(title);
    EXPECT_EQ(textOf(control(kVerdict)).rfind(L"Einstellungsdatei: sub\\other.ini\r\n", 0), 0u)
        << narrow(textOf(control(kVerdict)));

    emptyClipboard();
    click(kCopyHelp);
    // The worker gathers the facts; the window then copies them.
    ASSERT_TRUE(waitFor([&] { return !clipboardText().empty(); })) << "Copy copied nothing";
    const std::wstring english = clipboardText();
    EXPECT_EQ(english.rfind(L"Dwindler help request (DwindlerSettings ", 0), 0u) << narrow(english);
    EXPECT_NE(
        english.find(L"\r\nNo game folder to look into.\r\nSettings file: " + shownFile + L"\r\n"),
        std::wstring::npos)
        << narrow(english);
    EXPECT_NE(english.find(L"  PedScaleMale     0.3 "), std::wstring::npos) << narrow(english);
    EXPECT_EQ(english.find(L"Dwindler.ini"), std::wstring::npos) << narrow(english);
    const std::wstring copiedInEnglish =
        L"Text für eine Hilfeanfrage auf Englisch kopiert, das die meisten Helfer lesen: "
        L"Füge ihn in deinen Beitrag ein. Dein Kontoname ist nicht enthalten. Um ihn auf "
        L"Deutsch zu kopieren, halte die Umschalttaste gedrückt, während du auf „Für "
        L"Hilfeanfrage kopieren“ klickst.";
    EXPECT_TRUE(waitFor([&] { return textOf(control(kStatus)) == copiedInEnglish; }))
        << narrow(textOf(control(kStatus)));

    // Shift with the button's access key, Alt+K, as real key presses.
    emptyClipboard();
    SetForegroundWindow(window_);
    ASSERT_TRUE(waitFor([&] { return GetForegroundWindow() == window_; }))
        << "the window never had the keyboard";
    pressTogether({VK_SHIFT, VK_MENU, 'K'});
    ASSERT_TRUE(waitFor([&] { return !clipboardText().empty(); })) << "Shift+Alt+K copied nothing";
    const std::wstring german = clipboardText();
    EXPECT_EQ(german.rfind(L"Dwindler-Hilfeanfrage (DwindlerSettings ", 0), 0u) << narrow(german);
    EXPECT_NE(german.find(L"\r\nEinstellungsdatei: " + shownFile + L"\r\n"), std::wstring::npos)
        << narrow(german);
    EXPECT_TRUE(waitFor([&] {
        return textOf(control(kStatus)) ==
               L"Text für eine Hilfeanfrage kopiert: Füge ihn in deinen "
               L"Beitrag ein. Dein Kontoname ist nicht enthalten.";
    })) << narrow(textOf(control(kStatus)));
    EXPECT_EQ(closeWithEscape(), 0u);
}

// A --lang with no tag of ours: the window speaks the player's language, and says why in its
// status, nothing else.
TEST_F(SettingsWindowTest, AnUnknownLanguageIsSaidInTheStatus) {
    writeBytes(ini_,
               "[SETTINGS]\r\nEnabled=TRUE\r\nPedScaleMale=0.8\r\nPedScaleFemale=0.7\r\n"
               "PedScaleAnimals=1.5\r\nPlayerScale=1.0\r\n");
    for (const wchar_t* arguments : {L" --lang xx", L" --lang"}) {
        start(gProgram, folder_, arguments);
        ASSERT_TRUE(window_);
        EXPECT_EQ(textOf(control(kStatus)),
                  L"--lang takes one of en, fr, it, de, es-ES, es-419, pt-BR, pl, ru, ja, ko, "
                  L"zh-Hans, zh-Hant")
            << narrow(arguments);
        EXPECT_EQ(textOf(window_).rfind(L"Dwindler settings - ", 0), 0u) << narrow(textOf(window_));
        EXPECT_EQ(closeWithEscape(), 0u);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = {};
    }
}

// --lang as the last argument, with no tag: the window edits the folder's Dwindler.ini, not a
// file named --lang.
TEST_F(SettingsWindowTest, LangWithoutATagNamesNoFile) {
    start(gProgram, folder_, L" --lang");
    ASSERT_TRUE(window_);
    drag(0, 60);
    ASSERT_TRUE(waitFor([&] {
        return bytesOf(ini_).find("PedScaleMale=0.6\r\n") != std::string::npos;
    })) << bytesOf(ini_);
    EXPECT_FALSE(fs::exists(folder_ / "--lang"));
    EXPECT_EQ(closeWithEscape(), 0u);
}

// A command line that names a change but not one folder is refused, and no window opens for a
// parent that would wait for it.
TEST_F(SettingsWindowTest, TheElevatedModeTakesOnlyItsOwnCommandLine) {
    for (const wchar_t* arguments : {L" --install", L" --remove", L" --remove-with-settings a b",
                                     L" --install a b --lang de"}) {
        std::wstring command = L"\"" + gProgram + L"\"" + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &startup, &process));
        const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
        DWORD status = 259;
        GetExitCodeProcess(process.hProcess, &status);
        if (!ended) TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        EXPECT_TRUE(ended) << narrow(arguments) << ": a window opened";
        EXPECT_EQ(status, 64u) << narrow(arguments);
    }
    // The reason of a refusal, in the exit status: here, no game in the folder.
    std::wstring command =
        L"\"" + gProgram + L"\" --remove \"" + (folder_ / "empty").wstring() + L"\"";
    fs::create_directories(folder_ / "empty");
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder_.c_str(), &startup, &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD status = 259;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    EXPECT_EQ(status, 4u);
}

// What a screen reader is told of a control: its accessible object's name, value and
// description, as oleacc gives them (empty for none).
struct Heard {
    std::wstring name, value, description;
};

Heard heard(HWND control) {
    Heard said;
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible)))) {
        ADD_FAILURE() << "no accessible object for control " << GetDlgCtrlID(control);
        return said;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // Each text as the accessible object gives it; none for S_FALSE or an error.
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    const auto take = [&](Getter get, std::wstring& into) {
        BSTR text = nullptr;
        if ((accessible->*get)(self, &text) == S_OK && text) into = text;
        SysFreeString(text);
    };
    take(&IAccessible::get_accName, said.name);
    take(&IAccessible::get_accValue, said.value);
    take(&IAccessible::get_accDescription, said.description);
    accessible->Release();
    return said;
}

// Whether this system's oleacc keeps annotations (IAccPropServices), which Wine's does not: an
// annotation tried on a window of the test's own.
bool annotationsKept() {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return false;
    }
    HWND probe =
        CreateWindowExW(0, WC_STATICW, L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    const HRESULT result = services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT),
                                                    CHILDID_SELF, PROPID_ACC_NAME, L"probe");
    std::printf("IAccPropServices::SetHwndPropStr here: 0x%08lx\n",
                static_cast<unsigned long>(result));
    services->Release();
    DestroyWindow(probe);
    return SUCCEEDED(result);
}

std::string utf8(const std::wstring& text) {
    std::string bytes(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1,
                                                                   nullptr, 0, nullptr, nullptr)),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()),
                        nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

constexpr std::size_t kScaleCount = std::size(kScaleKeys);

// A language, and what a screen reader should say of each row and of the picture in it.
struct SpokenLanguage {
    const char* tag;
    std::array<const wchar_t*, kScaleCount> rows;
    const wchar_t* picture;
};

class ReadByAScreenReader : public SettingsWindowTest,
                            public testing::WithParamInterface<SpokenLanguage> {
  protected:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    void TearDown() override {
        if (com_) CoUninitialize();
        SettingsWindowTest::TearDown();
    }
    bool com_ = false;
};

// Each slider and box by its row's label, in the window's language and without the access key;
// the slider's value as the box writes it; the picture by its name, describing what it shows.
// Where oleacc keeps no annotations (Wine), a slider is still named by its window text, and the
// window order puts each row's label right before its slider, which is how Windows names it
// without them.
TEST_P(ReadByAScreenReader, EachRowByItsLabelAndTheSliderByItsValue) {
    const SpokenLanguage& language = GetParam();
    writeBytes(ini_, kOpened);
    start(gProgram, folder_,
          L" --lang " + std::wstring(language.tag, language.tag + std::strlen(language.tag)));
    ASSERT_TRUE(window_);
    const bool annotated = annotationsKept();
    const wchar_t* values[] = {L"0.8", L"0.7", L"1.5", L"1.0"};
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        const int row = static_cast<int>(i);
        HWND trackbar = control(kScaleTrackbar + row);
        HWND edit = control(kScaleEdit + row);
        EXPECT_EQ(GetWindow(trackbar, GW_HWNDPREV), control(kScaleLabel + row))
            << "row " << i << ": its label is not right before its slider";
        const Heard slider = heard(trackbar);
        const Heard box = heard(edit);
        std::printf("%s row %zu: slider name \"%s\" value \"%s\"; box name \"%s\" value \"%s\"\n",
                    language.tag, i, utf8(slider.name).c_str(), utf8(slider.value).c_str(),
                    utf8(box.name).c_str(), utf8(box.value).c_str());
        EXPECT_EQ(slider.name, language.rows[i]) << "row " << i;
        EXPECT_EQ(box.value, textOf(edit)) << "row " << i;
        if (annotated) {
            EXPECT_EQ(slider.value, values[i]) << "row " << i;
            EXPECT_EQ(box.name, language.rows[i]) << "row " << i;
        }
    }
    const Heard picture = heard(control(kPicture));
    std::printf("%s picture: name \"%s\" description \"%s\"\n", language.tag,
                utf8(picture.name).c_str(), utf8(picture.description).c_str());
    if (annotated) {
        EXPECT_EQ(picture.name, language.picture);
        EXPECT_EQ(picture.description, textOf(control(kPicture)));
    } else {
        // Wine's client object says the window text, which names the sizes drawn.
        EXPECT_EQ(picture.name, textOf(control(kPicture)));
    }
    EXPECT_EQ(closeWithEscape(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ReadByAScreenReader,
    testing::Values(
        SpokenLanguage{"en", {L"Men", L"Women", L"Animals", L"Player"}, L"Sizes"},
        SpokenLanguage{"fr", {L"Hommes", L"Femmes", L"Animaux", L"Joueur"}, L"Tailles"},
        // The access key in parentheses after the caption, as Japanese writes it, is not said.
        SpokenLanguage{"ja", {L"男性", L"女性", L"動物", L"プレイヤー"}, L"大きさ"}),
    [](const testing::TestParamInfo<SpokenLanguage>& language) {
        return std::string(language.param.tag);
    });

// The value changes a screen reader hears, as the window's process announces them to a
// listener outside it: one per change of a slider's value, that slider's own.
class ValueChanges {
  public:
    explicit ValueChanges(DWORD process) {
        current_ = this;
        hook_ = SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, heard,
                                process, 0, WINEVENT_OUTOFCONTEXT);
    }
    ~ValueChanges() {
        if (hook_) UnhookWinEvent(hook_);
        current_ = nullptr;
    }
    ValueChanges(const ValueChanges&) = delete;
    ValueChanges& operator=(const ValueChanges&) = delete;

    bool hooked() const { return hook_ != nullptr; }
    // The events heard on any of `controls` since the last call, after `patience` of listening.
    std::vector<HWND> takeOn(const std::vector<HWND>& controls,
                             std::chrono::milliseconds patience) {
        const auto until = Clock::now() + patience;
        while (Clock::now() < until) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<HWND> on;
        for (HWND control : events_) {
            if (std::find(controls.begin(), controls.end(), control) != controls.end()) {
                on.push_back(control);
            }
        }
        events_.clear();
        return on;
    }

  private:
    static void CALLBACK heard(HWINEVENTHOOK, DWORD, HWND control, LONG object, LONG child, DWORD,
                               DWORD) {
        if (current_ && object == OBJID_CLIENT && child == CHILDID_SELF) {
            current_->events_.push_back(control);
        }
    }
    static inline ValueChanges* current_ = nullptr;
    HWINEVENTHOOK hook_ = nullptr;
    std::vector<HWND> events_;
};

// A slider's value that changes while its position stays (both beyond its end, typed into the
// box) is announced once, on that slider alone; a drag too.
TEST_F(SettingsWindowTest, ASlidersNewValueIsAnnounced) {
    writeBytes(ini_, kOpened);
    start();
    ASSERT_TRUE(window_);
    std::vector<HWND> sliders;
    for (std::size_t i = 0; i < kScaleCount; ++i) {
        sliders.push_back(control(kScaleTrackbar + static_cast<int>(i)));
    }
    ValueChanges changes(process_.dwProcessId);
    ASSERT_TRUE(changes.hooked());
    type(0, L"5");
    ASSERT_TRUE(waitFor([&] {
        return bytesOf(ini_).find("PedScaleMale=5 ; men") != std::string::npos;
    })) << bytesOf(ini_);
    changes.takeOn(sliders, std::chrono::milliseconds(500));
    type(0, L"6");
    EXPECT_EQ(changes.takeOn(sliders, std::chrono::milliseconds(1500)),
              std::vector<HWND>{sliders[0]})
        << "5 to 6, the slider at its end";
    type(0, L"6");
    EXPECT_EQ(changes.takeOn(sliders, std::chrono::milliseconds(1000)), std::vector<HWND>{})
        << "the same text again";
    drag(2, 60);
    const std::vector<HWND> dragged = changes.takeOn(sliders, std::chrono::milliseconds(1500));
    EXPECT_FALSE(dragged.empty()) << "the animals' slider dragged to 0.6";
    EXPECT_EQ(std::count(dragged.begin(), dragged.end(), sliders[2]),
              static_cast<std::ptrdiff_t>(dragged.size()))
        << "another slider announced a change";
    EXPECT_EQ(closeWithEscape(), 0u);
}

}  // namespace

int main(int argc, char** argv) {
    SetProcessDPIAware();  // sizes as the window has them, not scaled for an unaware reader
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings_window_test DWINDLERSETTINGS_EXE DPI\n");
        return 2;
    }
    const std::string program = argv[1];
    gProgram.assign(program.begin(), program.end());
    gDpi = std::stoi(argv[2]);
    return RUN_ALL_TESTS();
}
