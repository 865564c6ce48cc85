// The checker's wait for Enter on a real console: every event queued before the Enter is read at
// once, so one press ends a watch. Run with a terminal as its console (CTest starts it under
// `script`), whose input queue the test fills itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "tools/check/console_wait.h"

namespace {

INPUT_RECORD keyEvent(WORD key, bool down) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    record.Event.KeyEvent.uChar.UnicodeChar = key == VK_RETURN ? L'\r' : L'a';
    return record;
}

INPUT_RECORD focusEvent() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    return record;
}

INPUT_RECORD mouseEvent() {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = {3, 4};
    record.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    return record;
}

class ConsoleInput : public ::testing::Test {
  protected:
    void SetUp() override {
        input_ = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(input_, &mode)) << "standard input must be a console";
        FlushConsoleInputBuffer(input_);
    }
    void queue(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }
    DWORD pending() {
        DWORD count = 0;
        GetNumberOfConsoleInputEvents(input_, &count);
        return count;
    }
    HANDLE input_ = INVALID_HANDLE_VALUE;
};

TEST_F(ConsoleInput, EnterBehindOtherEventsEndsTheWaitAtOnce) {
    queue({focusEvent(), mouseEvent(), keyEvent('A', false), keyEvent(VK_RETURN, true)});
    EXPECT_TRUE(check::enterAmongPendingEvents(input_));
    EXPECT_EQ(pending(), 0u) << "every pending event is read";
}

TEST_F(ConsoleInput, OtherEventsAloneDoNot) {
    queue({focusEvent(), mouseEvent(), keyEvent('A', true), keyEvent(VK_RETURN, false)});
    EXPECT_FALSE(check::enterAmongPendingEvents(input_));
    EXPECT_EQ(pending(), 0u);
}

}  // namespace
