// The settings window's worker: one thread that runs the window's slow jobs in turn and hands
// each result back. Run here on std::thread (under ThreadSanitizer in the tsan preset), with a
// window thread stood in for by a queue of replies.
#include "tools/settings/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct StdThreads {
    class Mutex {
      public:
        void lock() { mutex_.lock(); }
        void unlock() { mutex_.unlock(); }

      private:
        std::mutex mutex_;
    };
    class Condition {
      public:
        void wait(Mutex& mutex) { condition_.wait(mutex); }
        void notifyAll() { condition_.notify_all(); }

      private:
        std::condition_variable_any condition_;
    };
    class Thread {
      public:
        explicit Thread(std::function<void()> body) : thread_(std::move(body)) {}
        void join() {
            if (thread_.joinable()) thread_.join();
        }

      private:
        std::thread thread_;
    };
};

using Worker = settings_window::BasicWorker<StdThreads>;

// The window thread's message queue: replies posted, taken in order; it refuses while `full`.
class Window {
  public:
    bool post(Worker::Reply* reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (full_) return false;
        replies_.emplace_back(reply);
        arrived_.notify_all();
        return true;
    }
    void refuse(bool full) {
        std::lock_guard<std::mutex> lock(mutex_);
        full_ = full;
    }
    // Runs the replies that came within `wait`, as the window procedure would; their count.
    std::size_t runReplies(std::size_t atLeast, std::chrono::milliseconds wait = 20s) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, wait, [&] { return replies_.size() >= atLeast; });
        std::deque<std::unique_ptr<Worker::Reply>> taken = std::move(replies_);
        replies_.clear();
        lock.unlock();
        for (const auto& reply : taken) (*reply)();
        return taken.size();
    }

  private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::unique_ptr<Worker::Reply>> replies_;
    bool full_ = false;
};

// A job that waits until the test opens it: the worker is busy meanwhile.
class Gate {
  public:
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void waitOpen() {
        std::unique_lock<std::mutex> lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }
    void markEntered() { entered_ = true; }
    bool waitEntered() {
        for (int i = 0; i < 2000 && !entered_; ++i) std::this_thread::sleep_for(10ms);
        return entered_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::atomic<bool> entered_{false};
};

Worker::Post postTo(Window& window) {
    return [&window](Worker::Reply* reply) { return window.post(reply); };
}

TEST(WorkerOnTwoThreads, RunsJobsInTurnOffTheWindowThreadAndRepliesOnIt) {
    Window window;
    Worker worker(postTo(window));
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<std::string> done;  // touched by replies only, on this thread
    std::atomic<bool> offWindowThread{true};
    for (const char* name : {"folder", "install", "help"}) {
        worker.submit([&, name]() -> Worker::Reply {
            if (std::this_thread::get_id() == windowThread) offWindowThread = false;
            return [&done, name] { done.push_back(name); };
        });
    }
    std::size_t replies = 0;
    for (int round = 0; round < 3 && replies < 3; ++round)
        replies += window.runReplies(3 - replies);
    EXPECT_EQ(done, (std::vector<std::string>{"folder", "install", "help"}));
    EXPECT_TRUE(offWindowThread);
}

// Looks asked for while one runs make one more look, not a queue of them; jobs of no kind all
// run.
TEST(WorkerOnTwoThreads, ALookAskedForAgainWhileOneWaitsReplacesIt) {
    Window window;
    Worker worker(postTo(window));
    Gate gate;
    constexpr Worker::Kind kLook = 1;
    worker.submit([&]() -> Worker::Reply {
        gate.markEntered();
        gate.waitOpen();
        return {};
    });
    ASSERT_TRUE(gate.waitEntered());
    std::vector<int> looked;
    // A job of no kind that waits before the looks (an Install clicked) is not taken for one.
    worker.submit([&looked]() -> Worker::Reply { return [&looked] { looked.push_back(98); }; });
    for (int i = 1; i <= 4; ++i) {
        worker.submit(
            [i, &looked]() -> Worker::Reply { return [i, &looked] { looked.push_back(i); }; },
            kLook);
    }
    // The last one asked for is the one that runs; a job of no kind is not folded into it.
    worker.submit([&looked]() -> Worker::Reply { return [&looked] { looked.push_back(99); }; });
    worker.submit([&looked]() -> Worker::Reply { return [&looked] { looked.push_back(5); }; },
                  kLook);
    gate.open();
    std::size_t replies = 0;
    for (int round = 0; round < 3 && replies < 3; ++round)
        replies += window.runReplies(3 - replies);
    EXPECT_EQ(replies, 3u);
    EXPECT_EQ(window.runReplies(1, 200ms), 0u) << "a look replaced meanwhile ran all the same";
    EXPECT_EQ(looked, (std::vector<int>{98, 5, 99}));
}

// A reply the window does not take (it is gone, its queue is full) is freed, and the worker goes
// on: the next look's reply arrives.
TEST(WorkerOnTwoThreads, AReplyNotTakenIsFreedAndTheNextOneArrives) {
    Window window;
    Worker worker(postTo(window));
    auto tracked = std::make_shared<int>(0);
    std::weak_ptr<int> watch = tracked;
    window.refuse(true);
    worker.submit([held = std::move(tracked)]() -> Worker::Reply { return [held] { ++*held; }; },
                  1);
    for (int i = 0; i < 2000 && !watch.expired(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(watch.expired()) << "the reply the window refused was never freed";
    window.refuse(false);
    bool arrived = false;
    worker.submit([&arrived]() -> Worker::Reply { return [&arrived] { arrived = true; }; }, 1);
    EXPECT_EQ(window.runReplies(1), 1u);
    EXPECT_TRUE(arrived);
}

// A job that throws has no reply; the next one runs.
TEST(WorkerOnTwoThreads, AJobThatThrowsLeavesTheWorkerRunning) {
    Window window;
    Worker worker(postTo(window));
    worker.submit([]() -> Worker::Reply { throw std::runtime_error("disk gone"); });
    bool arrived = false;
    worker.submit([&arrived]() -> Worker::Reply { return [&arrived] { arrived = true; }; });
    EXPECT_EQ(window.runReplies(1), 1u);
    EXPECT_TRUE(arrived);
}

// Stopped as the window goes: the job at hand ends, those waiting never run, nothing runs after,
// and a second stop (the destructor's) does nothing.
TEST(WorkerOnTwoThreads, StoppedMidwayTheJobAtHandEndsAndTheRestAreDropped) {
    Window window;
    Gate gate;
    std::atomic<int> ran{0};
    {
        Worker worker(postTo(window));
        worker.submit([&]() -> Worker::Reply {
            gate.markEntered();
            gate.waitOpen();
            ++ran;
            return [] {};
        });
        ASSERT_TRUE(gate.waitEntered());
        for (int i = 0; i < 3; ++i) {
            worker.submit([&]() -> Worker::Reply {
                ++ran;
                return [] {};
            });
        }
        std::thread opener([&] {
            std::this_thread::sleep_for(50ms);
            gate.open();
        });
        worker.stop();
        opener.join();
        EXPECT_EQ(ran.load(), 1);
        worker.submit([&]() -> Worker::Reply {
            ++ran;
            return {};
        });
    }
    EXPECT_EQ(ran.load(), 1);
    // The job at hand's reply was posted; the window frees what it did not run as it goes.
    EXPECT_EQ(window.runReplies(1, 100ms), 1u);
}

TEST(WorkerOnTwoThreads, StoppedIdleEndsAtOnce) {
    Window window;
    Worker worker(postTo(window));
    worker.stop();
    worker.stop();
    EXPECT_EQ(window.runReplies(1, 50ms), 0u);
}

}  // namespace
