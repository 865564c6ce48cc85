// A small PE file, as a linker lays one out, with a version resource or without: enough of the
// format for the version reader, and a stand-in for RDR2.exe or Dwindler.asi in a test folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace testing_pe {

struct PeShape {
    std::array<std::uint16_t, 4> version{1, 0, 1491, 50};
    bool hasResources = true;         // a resource table at all
    std::uint32_t resourceType = 16;  // RT_VERSION; another type hides the version
    bool namedEntryFirst = false;     // a named resource type before the numbered ones
    std::uint32_t signature = 0xFEEF04BDu;
    std::uint32_t timeStamp = 1572998400;  // 2019-11-06 00:00:00 UTC
    bool is64 = true;
    std::uint32_t directoryCount = 16;  // the optional header's NumberOfRvaAndSizes
    // A .text section before .rsrc, as a linker lays them out: the reader must find the one
    // that holds each address.
    bool codeSectionFirst = false;
    // The version's bytes in the .text section, not in the one the resource directory is in.
    bool versionInCodeSection = false;
    // .rsrc's sizes: in memory (VirtualSize; 0 where a linker leaves it so) and in the file.
    std::uint32_t resourceVirtualSize = 0x200;
    std::uint32_t resourceRawSize = 0x200;
};

inline void put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t size) {
    if (bytes.size() < at + size) bytes.resize(at + size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

inline std::string peBytes(const PeShape& shape) {
    std::string pe(0x200, '\0');
    pe[0] = 'M';
    pe[1] = 'Z';
    put(pe, 0x3C, 0x40, 4);
    pe.replace(0x40, 4, std::string("PE\0\0", 4));
    const std::size_t coff = 0x44, optional = coff + 20;
    const std::uint32_t optionalSize = shape.is64 ? 240 : 224;
    put(pe, coff, shape.is64 ? 0x8664 : 0x14C, 2);
    const bool two = shape.codeSectionFirst || shape.versionInCodeSection;
    put(pe, coff + 2, two ? 2 : 1, 2);
    put(pe, coff + 4, shape.timeStamp, 4);
    put(pe, coff + 16, optionalSize, 2);
    put(pe, optional, shape.is64 ? 0x20B : 0x10B, 2);
    const std::size_t directories = optional + (shape.is64 ? 112 : 96);
    put(pe, directories - 4, shape.directoryCount, 4);
    // .text (when there is one) at 0x1000 in memory and 0x200 in the file; .rsrc after it, in
    // memory a page further on than in the file, so that a reader that takes one for the other
    // finds nothing.
    const std::uint32_t codeRva = 0x1000, codeRaw = 0x200;
    const std::uint32_t rva = two ? 0x3000 : 0x1000, raw = two ? 0x400 : 0x200;
    if (shape.hasResources) {
        put(pe, directories + 16, rva, 4);
        put(pe, directories + 20, 0x200, 4);
    }
    std::size_t section = optional + optionalSize;
    if (two) {
        pe.replace(section, 5, ".text");
        put(pe, section + 8, 0x180, 4);     // virtual size: less than in the file
        put(pe, section + 12, codeRva, 4);  // address
        put(pe, section + 16, 0x200, 4);    // size in the file
        put(pe, section + 20, codeRaw, 4);  // where in the file
        section += 40;
    }
    pe.replace(section, 5, ".rsrc");
    put(pe, section + 8, shape.resourceVirtualSize, 4);
    put(pe, section + 12, rva, 4);
    put(pe, section + 16, shape.resourceRawSize, 4);
    put(pe, section + 20, raw, 4);

    // The resource tree: type, then name, then language, then the data entry.
    std::string tree;
    const std::uint32_t subdirectory = 0x80000000u;
    const std::size_t level2 = shape.namedEntryFirst ? 0x20 : 0x18;
    if (shape.namedEntryFirst) {
        put(tree, 12, 1, 2);
        put(tree, 14, 1, 2);
        put(tree, 16, subdirectory | 0x100, 4);  // a name (its string is never read)
        put(tree, 20, subdirectory | static_cast<std::uint32_t>(level2), 4);
        put(tree, 24, shape.resourceType, 4);
        put(tree, 28, subdirectory | static_cast<std::uint32_t>(level2), 4);
    } else {
        put(tree, 14, 1, 2);
        put(tree, 16, shape.resourceType, 4);
        put(tree, 20, subdirectory | static_cast<std::uint32_t>(level2), 4);
    }
    const std::size_t level3 = level2 + 0x18, data = level3 + 0x18;
    put(tree, level2 + 14, 1, 2);
    put(tree, level2 + 16, 1, 4);
    put(tree, level2 + 20, subdirectory | static_cast<std::uint32_t>(level3), 4);
    put(tree, level3 + 14, 1, 2);
    put(tree, level3 + 16, 0x409, 4);
    put(tree, level3 + 20, static_cast<std::uint32_t>(data), 4);
    // The version's bytes after the data entry, or 0x40 into .text.
    const std::size_t afterEntry = data + 0x10;
    const std::uint32_t versionRva =
        shape.versionInCodeSection ? codeRva + 0x40 : rva + static_cast<std::uint32_t>(afterEntry);
    put(tree, data, versionRva, 4);
    put(tree, data + 4, 92, 4);
    std::string version;
    const std::size_t info = 0;
    // VS_VERSIONINFO with its fixed part.
    put(version, info, 92, 2);
    put(version, info + 2, 52, 2);
    const std::string key = "VS_VERSION_INFO";
    for (std::size_t i = 0; i < key.size(); ++i) put(version, info + 6 + 2 * i, key[i], 2);
    const std::size_t fixed = info + 40;
    put(version, fixed, shape.signature, 4);
    put(version, fixed + 4, 0x10000, 4);
    put(version, fixed + 8, (std::uint32_t{shape.version[0]} << 16) | shape.version[1], 4);
    put(version, fixed + 12, (std::uint32_t{shape.version[2]} << 16) | shape.version[3], 4);
    put(version, fixed + 51, 0, 1);
    if (shape.versionInCodeSection) {
        pe.resize(raw, '\0');
        pe.replace(codeRaw + 0x40, version.size(), version);
    } else {
        tree.resize(afterEntry, '\0');
        tree += version;
    }
    pe.resize(raw, '\0');
    pe += tree;
    pe.resize(raw + 0x200, '\0');
    return pe;
}

}  // namespace testing_pe
