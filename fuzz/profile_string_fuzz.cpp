// Our profile-string lookup on arbitrary file bytes, with every key, default and buffer size the
// plug-in uses (and a few more). Properties: the text is terminated within the buffer and
// nothing past the buffer is written; the count is the text's length; a key that is not found
// gives exactly the (cut) default; the same file gives the same answer.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "windows_api.h"

namespace {

using fuzz_support::require;

const char* const kKeys[] = {
    "Enabled", "PedScaleMale", "PedScaleFemale", "PedScaleAnimals", "PlayerScale", "NotThere",
    "",        "enabled"};
const DWORD kSizes[] = {255, 1024, 1, 2, 3, 16};
const char* const kDefaults[] = {"TRUE", "", "x  "};

struct Answer {
    std::unique_ptr<char[]> text;
    DWORD count;
};

Answer lookUp(const char* key, const char* defaultText, DWORD size) {
    // Exactly `size` bytes, so AddressSanitizer sees any write past them.
    Answer answer{std::make_unique<char[]>(size), 0};
    std::memset(answer.text.get(), 0x55, size);
    answer.count = GetPrivateProfileStringA("SETTINGS", key, defaultText, answer.text.get(), size,
                                            ".\\Dwindler.ini");
    require(answer.count < size, "count below the buffer size");
    require(answer.text[answer.count] == '\0', "terminated right after the text");
    require(std::strlen(answer.text.get()) == answer.count, "count is the text's length");
    return answer;
}

// The default as the lookup gives it: trailing spaces dropped (not the first character), cut.
std::string expectedDefault(const char* text, DWORD size) {
    std::string value(text);
    while (value.size() > 1 && value.back() == ' ') value.pop_back();
    return value.substr(0, size - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::enterWorkFolder();
    if (size < 2) return 0;
    const char* key = kKeys[data[0] % std::size(kKeys)];
    const DWORD bufferSize = kSizes[data[1] % std::size(kSizes)];
    const char* defaultText = kDefaults[(data[1] / std::size(kSizes)) % std::size(kDefaults)];
    fuzz_support::writeSettingsFile(data + 2, size - 2);

    const Answer first = lookUp(key, defaultText, bufferSize);
    const Answer again = lookUp(key, defaultText, bufferSize);
    require(first.count == again.count &&
                std::memcmp(first.text.get(), again.text.get(), first.count) == 0,
            "the same file gives the same answer");

    // A key is absent exactly when another default changes the answer; then each answer is
    // its own default.
    const char* otherDefault = std::strcmp(defaultText, "x  ") == 0 ? "TRUE" : "x  ";
    const Answer other = lookUp(key, otherDefault, bufferSize);
    const std::string firstText(first.text.get(), first.count);
    const std::string otherText(other.text.get(), other.count);
    if (firstText != otherText) {
        require(firstText == expectedDefault(defaultText, bufferSize), "default on absence");
        require(otherText == expectedDefault(otherDefault, bufferSize), "default on absence");
    }
    return 0;
}
