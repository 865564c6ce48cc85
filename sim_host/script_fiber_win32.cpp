// Script contexts on Windows: fibers, as a script host runs its scripts.
#include <windows.h>

#include "sim_host/script_fiber.h"

namespace sim_host {

struct ScriptFiber::Impl {
    void (*entry)();
    LPVOID script = nullptr;
    LPVOID caller = nullptr;
    bool convertedThread = false;
    bool running = false;
    bool finished = false;
};

namespace {
VOID CALLBACK runEntry(LPVOID parameter) {
    auto* impl = static_cast<ScriptFiber::Impl*>(parameter);
    impl->entry();
    impl->finished = true;  // a fiber must never return: hand control back for good
    impl->running = false;
    SwitchToFiber(impl->caller);
}
}  // namespace

ScriptFiber::ScriptFiber(void (*entry)()) : impl_(std::make_unique<Impl>()) {
    impl_->entry = entry;
}

ScriptFiber::~ScriptFiber() {
    if (impl_->script) DeleteFiber(impl_->script);
    if (impl_->convertedThread) ConvertFiberToThread();
}

bool ScriptFiber::resume() {
    Impl& impl = *impl_;
    if (impl.finished) return false;
    if (!IsThreadAFiber()) {
        ConvertThreadToFiber(nullptr);
        impl.convertedThread = true;
    }
    if (!impl.script) impl.script = CreateFiber(0, runEntry, &impl);
// GCC 12 takes MinGW's inline GetCurrentFiber (a read at gs:0x20) for an out-of-bounds access.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    impl.caller = GetCurrentFiber();
#pragma GCC diagnostic pop
    impl.running = true;
    SwitchToFiber(impl.script);
    return true;
}

void ScriptFiber::yield() {
    impl_->running = false;
    SwitchToFiber(impl_->caller);
}

bool ScriptFiber::isCurrent() const { return impl_->running; }

}  // namespace sim_host
