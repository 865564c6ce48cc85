// A lock for a record that two threads share. MinGW's runtime of the win32 thread model, which
// the shipped programs use, has no std::mutex: there, the system's own lock.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace companion {

#ifdef _WIN32
class RecordLock {
  public:
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

  private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
#else
using RecordLock = std::mutex;
#endif

// Holds the lock for its scope.
class Held {
  public:
    explicit Held(RecordLock& lock) : lock_(lock) { lock_.lock(); }
    ~Held() { lock_.unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

  private:
    RecordLock& lock_;
};

}  // namespace companion
