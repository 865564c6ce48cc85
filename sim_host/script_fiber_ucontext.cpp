// Script contexts on POSIX: ucontext with a stack of our own.
#include <ucontext.h>

#include <vector>

#include "sim_host/script_fiber.h"

namespace sim {

struct ScriptFiber::Impl {
    void (*entry)();
    std::vector<char> stack = std::vector<char>(1 << 20);
    ucontext_t script{};
    ucontext_t caller{};
    bool started = false;
    bool running = false;
    bool finished = false;
};

namespace {
thread_local ScriptFiber::Impl* starting = nullptr;

void runEntry() {
    ScriptFiber::Impl* impl = starting;
    impl->entry();
    impl->finished = true;  // returns to `caller` through uc_link
    impl->running = false;
}
}  // namespace

ScriptFiber::ScriptFiber(void (*entry)()) : impl_(std::make_unique<Impl>()) {
    impl_->entry = entry;
}

ScriptFiber::~ScriptFiber() = default;

bool ScriptFiber::resume() {
    Impl& impl = *impl_;
    if (impl.finished) return false;
    if (!impl.started) {
        getcontext(&impl.script);
        impl.script.uc_stack.ss_sp = impl.stack.data();
        impl.script.uc_stack.ss_size = impl.stack.size();
        impl.script.uc_link = &impl.caller;
        makecontext(&impl.script, runEntry, 0);
        impl.started = true;
        starting = &impl;
    }
    impl.running = true;
    swapcontext(&impl.caller, &impl.script);
    return true;
}

void ScriptFiber::yield() {
    Impl& impl = *impl_;
    impl.running = false;
    swapcontext(&impl.script, &impl.caller);
}

bool ScriptFiber::isCurrent() const { return impl_->running; }

bool ScriptFiber::finished() const { return impl_->finished; }

}  // namespace sim
