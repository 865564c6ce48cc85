// The thread primitives of the window's worker (worker.h) on Win32's own: the shipped program's
// runtime has no std::thread.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <utility>

namespace settings_window {

struct Win32Threads {
    class Mutex {
      public:
        void lock() { AcquireSRWLockExclusive(&lock_); }
        void unlock() { ReleaseSRWLockExclusive(&lock_); }
        SRWLOCK* native() { return &lock_; }

      private:
        SRWLOCK lock_ = SRWLOCK_INIT;
    };

    class Condition {
      public:
        void wait(Mutex& mutex) {
            SleepConditionVariableSRW(&condition_, mutex.native(), INFINITE, 0);
        }
        void notifyAll() { WakeAllConditionVariable(&condition_); }

      private:
        CONDITION_VARIABLE condition_ = CONDITION_VARIABLE_INIT;
    };

    // A thread that runs `body`. One that the system would not start runs nothing: its jobs
    // then wait, never done, and the window goes on without what they would have found.
    class Thread {
      public:
        explicit Thread(std::function<void()> body) {
            auto owned = std::make_unique<std::function<void()>>(std::move(body));
            handle_ = CreateThread(nullptr, 0, start, owned.get(), 0, nullptr);
            if (handle_) owned.release();  // the thread's to free
        }
        ~Thread() { join(); }
        Thread(const Thread&) = delete;
        Thread& operator=(const Thread&) = delete;

        void join() {
            if (!handle_) return;
            WaitForSingleObject(handle_, INFINITE);
            CloseHandle(handle_);
            handle_ = nullptr;
        }

      private:
        static DWORD WINAPI start(void* parameter) {
            const std::unique_ptr<std::function<void()>> body(
                static_cast<std::function<void()>*>(parameter));
            (*body)();
            return 0;
        }

        HANDLE handle_ = nullptr;
    };
};

}  // namespace settings_window
