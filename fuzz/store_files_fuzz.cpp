// Steam's VDF reader and the Epic Games Store's manifest reader on arbitrary bytes. Properties:
// neither throws nor reads out of bounds (the sanitizers); the VDF reader's every scope and value
// names a scope made before it, none nests deeper than the limit, and what it holds grows with
// the file, never with the file times its depth; what steamLibraries, steamInstallDir and
// epicInstallLocation give is never empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "companion/install/store_files.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz_support::require;

void checkDocument(std::string_view text, const companion::VdfDocument& document) {
    std::size_t held = 0;
    for (std::size_t i = 0; i < document.scopes.size(); ++i) {
        const companion::VdfScope& scope = document.scopes[i];
        require(scope.parent == companion::kVdfTop || scope.parent < i,
                "a scope's parent is older");
        held += scope.key.size();
    }
    for (const companion::VdfValue& value : document.values) {
        require(value.scope == companion::kVdfTop || value.scope < document.scopes.size(),
                "a value names a scope");
        require(document.keysOf(value).size() <= companion::kVdfDeepest + 1, "nesting bounded");
        held += value.key.size() + value.text.size();
    }
    require(held <= text.size(), "keys and texts are held once each");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto document = companion::readVdf(text)) checkDocument(text, *document);
    for (const std::string& library : companion::steamLibraries(text)) {
        require(!library.empty() && library.size() <= text.size(), "a library is text of the file");
    }
    if (const auto folder = companion::steamInstallDir(text))
        require(!folder->empty(), "not empty");
    if (const auto location = companion::epicInstallLocation(text)) {
        require(!location->empty(), "an install location is never empty");
    }
    return 0;
}
