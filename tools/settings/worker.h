// One thread that does the window's slow work in turn (a look at the game folder, the running
// game and the stores; an install or a removal; the facts of a help request) and hands each
// result back to the window thread. Plain C++ over a small set of thread primitives (`Threads`:
// a Mutex with lock() and unlock(), a Condition with wait(Mutex&) and notifyAll(), a Thread made
// from a function, with join()), so that the logic is tested natively, under ThreadSanitizer
// too, and runs on Win32's own primitives in the shipped program, whose runtime has no
// std::thread.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace settings_window {

template <class Threads>
class BasicWorker {
  public:
    // What the window thread does with a job's result, run there.
    using Reply = std::function<void()>;
    // A job, run on the worker: it returns its reply, or an empty one for none.
    using Job = std::function<Reply()>;
    // Hands a reply to the window thread, which then owns it; false when it was not taken (the
    // window is gone, its queue full): the worker then frees it and goes on with the next job.
    using Post = std::function<bool(Reply*)>;
    // A job's kind: a job of a kind other than kAnyKind replaces one of its kind still waiting,
    // so that looks asked for while one runs make one look, not a queue of them.
    using Kind = int;
    static constexpr Kind kAnyKind = 0;

    explicit BasicWorker(Post post) : post_(std::move(post)), thread_([this] { run(); }) {}
    ~BasicWorker() { stop(); }
    BasicWorker(const BasicWorker&) = delete;
    BasicWorker& operator=(const BasicWorker&) = delete;

    // Queues `job` after those waiting; none once stopped.
    void submit(Job job, Kind kind = kAnyKind) {
        Guard guard(mutex_);
        if (stopping_) return;
        if (kind != kAnyKind) {
            for (Entry& waiting : queue_) {
                if (waiting.kind == kind) {
                    waiting.job = std::move(job);
                    return;
                }
            }
        }
        queue_.push_back({std::move(job), kind});
        wake_.notifyAll();
    }

    // Drops the jobs still waiting, lets the one at hand end (its reply is still posted, which
    // fails once the window is gone) and joins the thread. Idempotent.
    void stop() {
        {
            Guard guard(mutex_);
            if (joined_) return;
            stopping_ = true;
            queue_.clear();
            wake_.notifyAll();
        }
        thread_.join();
        Guard guard(mutex_);
        joined_ = true;
    }

  private:
    struct Entry {
        Job job;
        Kind kind;
    };

    class Guard {
      public:
        explicit Guard(typename Threads::Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
        ~Guard() { mutex_.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

      private:
        typename Threads::Mutex& mutex_;
    };

    void run() {
        for (;;) {
            Entry entry;
            {
                Guard guard(mutex_);
                while (!stopping_ && queue_.empty()) wake_.wait(mutex_);
                if (stopping_) return;
                entry = std::move(queue_.front());
                queue_.pop_front();
            }
            deliver(entry.job);
        }
    }

    // A job that throws has no reply; the next one runs all the same.
    void deliver(const Job& job) {
        std::unique_ptr<Reply> reply;
        try {
            Reply made = job();
            if (made) reply = std::make_unique<Reply>(std::move(made));
        } catch (...) {
            reply.reset();
        }
        if (reply && post_(reply.get())) reply.release();  // the window thread owns it now
    }

    Post post_;
    typename Threads::Mutex mutex_;
    typename Threads::Condition wake_;
    std::deque<Entry> queue_;
    bool stopping_ = false;
    bool joined_ = false;
    typename Threads::Thread thread_;  // last: it starts once the rest is made
};

}  // namespace settings_window
