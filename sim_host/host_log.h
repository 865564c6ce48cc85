// The record of host calls that a simulated host keeps, and how to read native calls from it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/host_types.h"

namespace sim_host {

enum class Op : std::uint8_t {
    ScriptRegister,
    ScriptUnregister,
    ScriptWait,
    NativeInit,
    NativePush64,
    NativeCall,
    WorldGetAllPeds,
};

// The operation's name, as the host spells it: "scriptRegister", ...
const char* opName(Op op);

// One host call. `value` holds its one argument: the module handle's address, the wait in
// milliseconds, the hash, the pushed slot, or the capacity; 0 for nativeCall.
struct HostCall {
    Op op;
    std::uint64_t value;
    bool operator==(const HostCall&) const = default;
};

// One completed native call, as the host saw it.
struct NativeCall {
    NativeHash hash;
    std::vector<std::uint64_t> args;
    bool operator==(const NativeCall&) const = default;
};

// The completed native calls in a log, in order: each nativeInit with the pushes after it, up to
// its nativeCall.
std::vector<NativeCall> nativeCallsIn(const std::vector<HostCall>& calls);

}  // namespace sim_host
