// The version reader on arbitrary bytes taken for a PE file. Properties: it never throws nor
// reads out of bounds (the sanitizers); it asks for a bounded number of reads, each of a bounded
// length, whatever the offsets in the file say; a version it gives is never 0.0.0.0, and a time
// stamp never zero.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "companion/install/file_version.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t reads = 0;
    std::uint64_t asked = 0;
    const companion::FileVersion version =
        companion::fileVersionOf([&](std::uint64_t offset, std::size_t length) -> std::string {
            ++reads;
            asked += length;
            if (offset >= bytes.size()) return "";
            return std::string(bytes.substr(static_cast<std::size_t>(offset), length));
        });
    fuzz_support::require(reads < 100000, "a bounded number of reads");
    fuzz_support::require(asked < (std::uint64_t{1} << 32), "a bounded amount asked for");
    if (version.version) {
        const auto& v = *version.version;
        fuzz_support::require(std::any_of(v.begin(), v.end(), [](std::uint16_t p) { return p; }),
                              "0.0.0.0 is no version");
    }
    if (version.builtAt) fuzz_support::require(*version.builtAt != 0, "0 is no time stamp");
    return 0;
}
