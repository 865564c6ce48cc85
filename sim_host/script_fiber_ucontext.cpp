// Script contexts on POSIX: ucontext with a stack of our own. Under AddressSanitizer every
// switch is announced to it, so that it knows which stack the code runs on; valgrind is told
// where the script's stack lies, so that it takes a switch for one and not for a wild jump of the
// stack pointer (the macros do nothing outside valgrind).
#include <ucontext.h>
#include <valgrind/valgrind.h>

#include <cstddef>
#include <vector>

#include "sim_host/script_fiber.h"

#if defined(__SANITIZE_ADDRESS__)
#define DWINDLER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DWINDLER_ASAN 1
#endif
#endif

#ifdef DWINDLER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace sim_host {

namespace {

// Tells AddressSanitizer (when present) that the code is about to switch to another stack and,
// after the switch, that it arrived.
struct StackSwitch {
    void* fakeStack = nullptr;

    void leave([[maybe_unused]] const void* bottom, [[maybe_unused]] std::size_t size,
               [[maybe_unused]] bool forGood = false) {
#ifdef DWINDLER_ASAN
        __sanitizer_start_switch_fiber(forGood ? nullptr : &fakeStack, bottom, size);
#endif
    }
    void arrive([[maybe_unused]] const void** previousBottom,
                [[maybe_unused]] std::size_t* previousSize) {
#ifdef DWINDLER_ASAN
        __sanitizer_finish_switch_fiber(fakeStack, previousBottom, previousSize);
#endif
    }
};

}  // namespace

struct ScriptFiber::Impl {
    Impl() : valgrindStackId(VALGRIND_STACK_REGISTER(stack.data(), stack.data() + stack.size())) {}
    ~Impl() { VALGRIND_STACK_DEREGISTER(valgrindStackId); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void (*entry)() = nullptr;
    std::vector<char> stack = std::vector<char>(1 << 20);
    unsigned valgrindStackId;
    ucontext_t script{};
    ucontext_t caller{};
    const void* callerStack = nullptr;  // the resuming side's stack, for the sanitizer
    std::size_t callerStackSize = 0;
    bool started = false;
    bool running = false;
    bool finished = false;
};

namespace {
thread_local ScriptFiber::Impl* starting = nullptr;

void runEntry() {
    ScriptFiber::Impl* impl = starting;
    StackSwitch{}.arrive(&impl->callerStack, &impl->callerStackSize);
    impl->entry();
    impl->finished = true;  // returns to `caller` through uc_link
    impl->running = false;
    StackSwitch{}.leave(impl->callerStack, impl->callerStackSize, /*forGood=*/true);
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
    StackSwitch toScript;
    toScript.leave(impl.stack.data(), impl.stack.size());
    swapcontext(&impl.caller, &impl.script);
    toScript.arrive(nullptr, nullptr);
    return true;
}

void ScriptFiber::yield() {
    Impl& impl = *impl_;
    impl.running = false;
    StackSwitch toCaller;
    toCaller.leave(impl.callerStack, impl.callerStackSize);
    swapcontext(&impl.script, &impl.caller);
    toCaller.arrive(&impl.callerStack, &impl.callerStackSize);
}

bool ScriptFiber::isCurrent() const { return impl_->running; }

}  // namespace sim_host
