// The version of a Windows program or library, read from its bytes: the file version of its
// version resource (VS_FIXEDFILEINFO, as Explorer's Properties > Details shows it), or, where it
// has none, the time stamp its linker wrote in the PE header. The file is only read, never loaded,
// so this works on any system and on files of any machine.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace companion {

struct FileVersion {
    std::optional<std::array<std::uint16_t, 4>> version;  // 1.0.1491.50
    std::optional<std::uint32_t> builtAt;  // seconds since 1970 (UTC), from the PE header

    // "1.0.1491.50", else "built 2019-11-05", else "" when the file told neither.
    std::string text() const;
    bool operator==(const FileVersion&) const = default;
};

// Reads `length` bytes at `offset`; fewer (or none) past the end.
using ByteReader = std::function<std::string(std::uint64_t offset, std::size_t length)>;

// The version in a PE file's bytes. A resource without the fixed part's signature, or with an
// all-zero version, counts as none; a time stamp of zero is none too.
FileVersion fileVersionOf(const ByteReader& read);

// The same for a file on disk: nothing when it cannot be read or is not a PE file.
FileVersion readFileVersion(const std::filesystem::path& file);

// Orders two versions from resources: below zero when `a` is older.
int compareVersions(const std::array<std::uint16_t, 4>& a, const std::array<std::uint16_t, 4>& b);

}  // namespace companion
