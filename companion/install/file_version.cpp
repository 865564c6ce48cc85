/*
 * Finds a program file's version by walking its PE headers and resource tree, and falls back to
 * the build time stamp when no usable version is there. fileVersionOf drives the steps:
 * readHeaders collects the sections, versionResource uses them to turn memory addresses into file
 * offsets, and fixedVersion decodes the bytes found. Reads go through a ByteReader that may return
 * fewer bytes than asked, so a short or damaged file ends in an empty result. readFileVersion
 * supplies such a reader for a file on disk.
 */
#include "companion/install/file_version.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "companion/words/messages.h"

namespace companion {

namespace {

// Works from the last byte down, so the bytes 34 12 give 0x1234. The caller must have checked that
// at + size lies within the bytes, and size may be at most 4.
std::uint32_t little(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Reads little-endian numbers from a file, with every read checked against its end.
class PeFile {
  public:
    // Keeps a reference, so the reader must outlive this object.
    explicit PeFile(const ByteReader& read) : read_(read) {}

    std::optional<std::uint32_t> number(std::uint64_t offset, std::size_t size) const {
        const std::string bytes = read_(offset, size);
        if (bytes.size() < size) return std::nullopt;
        return little(bytes, 0, size);
    }
    // May return fewer bytes than asked; callers compare the content or check the size.
    std::string bytes(std::uint64_t offset, std::size_t size) const { return read_(offset, size); }

  private:
    const ByteReader& read_;
};

struct Section {
    std::uint32_t address, size, fileOffset;
};

struct Headers {
    std::uint32_t timeStamp = 0;
    std::uint32_t resourceAddress = 0;
    std::vector<Section> sections;
};

constexpr std::size_t kMostSections = 96;  // the PE format's own limit

// None means the file is not a PE file or its main header is cut short. A missing resource table
// is no failure: resourceAddress stays 0 and the time stamp can still be used.
std::optional<Headers> readHeaders(const PeFile& pe) {
    if (pe.bytes(0, 2) != "MZ") return std::nullopt;
    const auto peOffset = pe.number(0x3C, 4);
    // The length is given because the signature contains zero bytes, at which a plain literal
    // would end.
    if (!peOffset || pe.bytes(*peOffset, 4) != std::string("PE\0\0", 4)) return std::nullopt;
    const std::uint64_t coff = *peOffset + 4ull;
    const auto sectionCount = pe.number(coff + 2, 2);
    const auto timeStamp = pe.number(coff + 4, 4);
    const auto optionalSize = pe.number(coff + 16, 2);
    if (!sectionCount || !timeStamp || !optionalSize) return std::nullopt;
    Headers headers;
    headers.timeStamp = *timeStamp;

    // The resource table is the third data directory; where the directories start depends on
    // whether the optional header is the 32-bit or the 64-bit one.
    const std::uint64_t optional = coff + 20;
    const auto magic = pe.number(optional, 2);
    // Three directories of eight bytes each reach the resource table.
    const std::uint64_t directories = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
    // The header must be long enough to hold the third directory: 112 + 24 = 136 bytes for the
    // 64-bit form, 96 + 24 = 120 for the 32-bit one.
    if (directories != 0 && directories + 24 <= *optionalSize) {
        // The number of directories stands in the four bytes just before them; the third exists
        // when it exceeds 2.
        const auto count = pe.number(optional + directories - 4, 4);
        if (count && *count > 2)
            headers.resourceAddress = pe.number(optional + directories + 16, 4).value_or(0);
    }
    // The section table starts where the optional header's declared size ends, whichever form it
    // has.
    const std::uint64_t table = optional + *optionalSize;
    for (std::size_t i = 0; i < *sectionCount && i < kMostSections; ++i) {
        const std::string entry = pe.bytes(table + i * 40, 40);
        // A table cut short keeps the sections read so far.
        if (entry.size() < 40) break;
        const std::uint32_t virtualSize = little(entry, 8, 4);
        const std::uint32_t rawSize = little(entry, 16, 4);
        headers.sections.push_back(
            {little(entry, 12, 4), std::max(virtualSize, rawSize), little(entry, 20, 4)});
    }
    return headers;
}

// With a section at address 0x3000 and file offset 0x1200, address 0x3010 becomes 0x1210. Testing
// the lower bound first keeps the unsigned subtraction from wrapping.
std::optional<std::uint64_t> fileOffsetOf(const Headers& headers, std::uint32_t address) {
    for (const Section& section : headers.sections) {
        if (address >= section.address && address - section.address < section.size) {
            return std::uint64_t{section.fileOffset} + (address - section.address);
        }
    }
    return std::nullopt;
}

constexpr std::uint32_t kSubdirectory = 0x80000000u;
constexpr std::uint32_t kVersionType = 16;  // RT_VERSION
constexpr std::size_t kMostEntries = 4096;

// The entry of a resource directory with the id, or its first entry when `id` is none: the
// offset it points to (with kSubdirectory set for a directory).
std::optional<std::uint32_t> entryOf(const PeFile& pe, std::uint64_t directory,
                                     std::optional<std::uint32_t> id) {
    const auto named = pe.number(directory + 12, 2);
    const auto numbered = pe.number(directory + 14, 2);
    if (!named || !numbered) return std::nullopt;
    // Named entries and numbered ones form one run of eight-byte records. The cap bounds the
    // reads, since a damaged header could claim 131070 entries.
    const std::size_t count = std::min<std::size_t>(*named + *numbered, kMostEntries);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string entry = pe.bytes(directory + 16 + i * 8, 8);
        if (entry.size() < 8) return std::nullopt;
        if (!id || little(entry, 0, 4) == *id) return little(entry, 4, 4);
    }
    return std::nullopt;
}

// The bytes of the first version resource, in any language.
std::optional<std::string> versionResource(const PeFile& pe, const Headers& headers) {
    if (headers.resourceAddress == 0) return std::nullopt;
    const auto resources = fileOffsetOf(headers, headers.resourceAddress);
    if (!resources) return std::nullopt;
    std::uint64_t directory = *resources;
    std::optional<std::uint32_t> wanted = kVersionType;
    // The tree has three levels: type, name and language. The first two must lead to directories
    // and the last to data; the fixed depth also stops a file whose directories point back at
    // themselves.
    for (int level = 0; level < 3; ++level) {
        const auto entry = entryOf(pe, directory, wanted);
        if (!entry) return std::nullopt;
        const bool isDirectory = (*entry & kSubdirectory) != 0;
        if (isDirectory != (level < 2)) return std::nullopt;
        // Offsets in the tree count from the start of the resources, not from the current
        // directory.
        directory = *resources + (*entry & ~kSubdirectory);
        // After the type has matched, the first name and the first language will do.
        wanted.reset();
    }
    const auto dataAddress = pe.number(directory, 4);
    const auto dataSize = pe.number(directory + 4, 4);
    if (!dataAddress || !dataSize) return std::nullopt;
    // The data entry holds a memory address, unlike the offsets in the tree, so it goes through
    // the sections again.
    const auto data = fileOffsetOf(headers, *dataAddress);
    if (!data) return std::nullopt;
    return pe.bytes(*data, std::min<std::uint32_t>(*dataSize, 1024));
}

// VS_VERSIONINFO: its length, the fixed part's length, its type, the key "VS_VERSION_INFO" in
// UTF-16 with its end, then the fixed part on the next four-byte boundary.
std::optional<std::array<std::uint16_t, 4>> fixedVersion(std::string_view resource) {
    constexpr std::string_view key = "VS_VERSION_INFO";
    // The key takes 16 units of two bytes, from 6 to 38, and rounding up to four puts the fixed
    // part at 40. With its 52 bytes the resource must reach 92, well inside the 1024 that
    // versionResource reads.
    constexpr std::size_t keyAt = 6, fixedAt = (keyAt + (key.size() + 1) * 2 + 3) / 4 * 4;
    constexpr std::size_t fixedSize = 52;
    if (resource.size() < fixedAt + fixedSize || little(resource, 2, 2) < fixedSize) {
        return std::nullopt;
    }
    // Runs one step past the key to check its terminating zero as well.
    for (std::size_t i = 0; i <= key.size(); ++i) {
        const std::uint32_t unit = little(resource, keyAt + 2 * i, 2);
        if (unit != (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u)) return std::nullopt;
    }
    if (little(resource, fixedAt, 4) != 0xFEEF04BDu) return std::nullopt;
    const std::uint32_t high = little(resource, fixedAt + 8, 4);
    const std::uint32_t low = little(resource, fixedAt + 12, 4);
    // An all-zero version counts as none, so fileVersionOf turns to the time stamp.
    if (high == 0 && low == 0) return std::nullopt;
    // Each half packs two numbers: a high of 0x00010002 gives 1 and 2.
    return std::array<std::uint16_t, 4>{
        static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
        static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
}

}  // namespace

// The version wins over the build date; with neither, the text is empty.
std::string FileVersion::text() const {
    if (version) {
        const auto& [a, b, c, d] = *version;
        return std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c) + "." +
               std::to_string(d);
    }
    if (builtAt) {
        using namespace std::chrono;
        // Rounds down to the UTC day: 86399 seconds is still 1970-01-01, 86400 is 1970-01-02.
        const year_month_day day{floor<days>(sys_seconds{seconds{*builtAt}})};
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        return say(msg::version_built, {{"date", date}});
    }
    return {};
}

FileVersion fileVersionOf(const ByteReader& read) {
    const PeFile pe(read);
    const std::optional<Headers> headers = readHeaders(pe);
    FileVersion found;
    if (!headers) return found;
    if (const auto resource = versionResource(pe, *headers))
        found.version = fixedVersion(*resource);
    // A zero time stamp is treated as absent, leaving both fields empty.
    if (!found.version && headers->timeStamp != 0) found.builtAt = headers->timeStamp;
    return found;
}

FileVersion readFileVersion(const std::filesystem::path& file) {
    std::error_code error;  // a FIFO or a device is never opened
    if (!std::filesystem::is_regular_file(file, error)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    const ByteReader read = [&in](std::uint64_t offset, std::size_t length) {
        std::string bytes(length, '\0');
        // An earlier read past the end leaves the stream failed, and without this every later seek
        // would fail too.
        in.clear();
        if (!in.seekg(static_cast<std::streamoff>(offset))) return std::string();
        in.read(bytes.data(), static_cast<std::streamsize>(length));
        // Cut to what was really read, so that PeFile can tell a short read.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        return bytes;
    };
    return fileVersionOf(read);
}

int compareVersions(const std::array<std::uint16_t, 4>& a, const std::array<std::uint16_t, 4>& b) {
    return a < b ? -1 : a == b ? 0 : 1;
}

}  // namespace companion
