#include "sim_host/host_log.h"

#include <optional>
#include <utility>

namespace sim {

std::vector<NativeCall> nativeCallsIn(const std::vector<HostCall>& calls) {
    std::vector<NativeCall> result;
    std::optional<NativeCall> pending;
    for (const HostCall& call : calls) {
        if (call.op == Op::NativeInit) {
            pending = NativeCall{call.value, {}};
        } else if (call.op == Op::NativePush64 && pending) {
            pending->args.push_back(call.value);
        } else if (call.op == Op::NativeCall && pending) {
            result.push_back(std::move(*pending));
            pending.reset();
        }
    }
    return result;
}

}  // namespace sim
