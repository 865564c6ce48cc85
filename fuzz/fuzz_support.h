// Shared pieces of the fuzz targets: a private working folder and writing the settings file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

// Moves into a fresh temporary folder once per process, so the targets' settings files land
// there and never next to the corpus.
inline void enterWorkFolder() {
    static std::string folder;
    if (!folder.empty()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dwindler-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::filesystem::current_path(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

inline void writeSettingsFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen("Dwindler.ini", "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// Fails the run with a message libFuzzer shows beside the crashing input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

}  // namespace fuzz_support
