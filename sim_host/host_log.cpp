/*
 * Names the logged operations and rebuilds whole native calls from the flat log of host calls.
 */
#include "sim_host/host_log.h"

#include <optional>
#include <utility>

namespace sim_host {

// A switch with no default: the compiler warns of an operation without a name.
const char* opName(Op op) {
    switch (op) {
        case Op::ScriptRegister:
            return "scriptRegister";
        case Op::ScriptUnregister:
            return "scriptUnregister";
        case Op::ScriptWait:
            return "scriptWait";
        case Op::NativeInit:
            return "nativeInit";
        case Op::NativePush64:
            return "nativePush64";
        case Op::NativeCall:
            return "nativeCall";
        case Op::WorldGetAllPeds:
            return "worldGetAllPeds";
    }
    // Reached only by a value that is no enumerator, such as one cast from an int.
    return "?";
}

std::vector<NativeCall> nativeCallsIn(const std::vector<HostCall>& calls) {
    std::vector<NativeCall> result;
    // Empty outside an init-to-call sequence, so stray pushes and calls are skipped.
    std::optional<NativeCall> pending;
    for (const HostCall& call : calls) {
        if (call.op == Op::NativeInit) {
            // A new init discards an unfinished call: init 5, push 7, init 6, push 8, call yields
            // only hash 6 with argument 8.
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

}  // namespace sim_host
