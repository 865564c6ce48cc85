// The version read from a program's bytes: the version resource's file version, the PE header's
// time stamp where there is none, and nothing from bytes that are not a PE file.
#include "companion/install/file_version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "companion/words/report_output.h"
#include "tests/support/case_name.h"
#include "tests/support/pe_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_pe::PeShape;

companion::ByteReader readerOf(const std::string& bytes) {
    return [bytes](std::uint64_t offset, std::size_t length) {
        return offset >= bytes.size() ? std::string() : bytes.substr(offset, length);
    };
}

struct VersionCase {
    const char* name;
    std::string bytes;
    std::string shown;
};

void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

PeShape with(void (*change)(PeShape&)) {
    PeShape shape;
    change(shape);
    return shape;
}

// The bytes of the usual file with one number changed, at a place pe_bytes.h lays out: the
// resource table's address in the optional header, the data entry of the version (its address
// and size) and the fixed part's length in VS_VERSIONINFO.
constexpr std::size_t kResourceTableAddress = 0x44 + 20 + 112 + 16;
constexpr std::size_t kVersionDataAddress = 0x200 + 0x48, kVersionDataSize = 0x200 + 0x4C;
constexpr std::size_t kFixedPartLength = 0x200 + 0x58 + 2;

std::string patched(std::size_t at, std::uint32_t value, std::size_t size = 4) {
    std::string pe = testing_pe::peBytes({});
    testing_pe::put(pe, at, value, size);
    return pe;
}

const VersionCase kVersionCases[] = {
    {"VersionResource", testing_pe::peBytes({}), "1.0.1491.50"},
    {"ThirtyTwoBitHeader", testing_pe::peBytes(with([](PeShape& s) { s.is64 = false; })),
     "1.0.1491.50"},
    {"NamedTypeBeforeTheVersion",
     testing_pe::peBytes(with([](PeShape& s) { s.namedEntryFirst = true; })), "1.0.1491.50"},
    {"LargestNumbers", testing_pe::peBytes(with([](PeShape& s) {
         s.version = {65535, 65535, 65535, 65535};
     })),
     "65535.65535.65535.65535"},
    {"ThreeDirectoriesReachTheResources",
     testing_pe::peBytes(with([](PeShape& s) { s.directoryCount = 3; })), "1.0.1491.50"},
    {"TwoDirectoriesHaveNoResources",
     testing_pe::peBytes(with([](PeShape& s) { s.directoryCount = 2; })), "built 2019-11-06"},
    {"NoResourcesGivesTheLinkDate",
     testing_pe::peBytes(with([](PeShape& s) { s.hasResources = false; })), "built 2019-11-06"},
    {"OnlyOtherResources", testing_pe::peBytes(with([](PeShape& s) { s.resourceType = 3; })),
     "built 2019-11-06"},
    {"BadSignature", testing_pe::peBytes(with([](PeShape& s) { s.signature = 0xFEEF04BC; })),
     "built 2019-11-06"},
    {"AllZeroVersion", testing_pe::peBytes(with([](PeShape& s) {
         s.version = {0, 0, 0, 0};
     })),
     "built 2019-11-06"},
    {"LastSecondOfADay", testing_pe::peBytes(with([](PeShape& s) {
         s.hasResources = false;
         s.timeStamp = 1573084799;
     })),
     "built 2019-11-06"},
    {"NeitherVersionNorTime", testing_pe::peBytes(with([](PeShape& s) {
         s.hasResources = false;
         s.timeStamp = 0;
     })),
     ""},
    // Only 0.0.0.0 is no version.
    {"SmallestVersion", testing_pe::peBytes(with([](PeShape& s) {
         s.version = {0, 0, 1, 0};
     })),
     "0.0.1.0"},
    // Two sections: each address found in the one that holds it, by its place in memory, not
    // in the file.
    {"ResourcesInTheSecondSection",
     testing_pe::peBytes(with([](PeShape& s) { s.codeSectionFirst = true; })), "1.0.1491.50"},
    {"VersionInAnotherSectionThanTheDirectory",
     testing_pe::peBytes(with([](PeShape& s) { s.versionInCodeSection = true; })), "1.0.1491.50"},
    // A section's size in memory may be 0, or less or more than in the file: the larger holds.
    {"NoSizeInMemory", testing_pe::peBytes(with([](PeShape& s) {
         s.codeSectionFirst = true;
         s.resourceVirtualSize = 0;
     })),
     "1.0.1491.50"},
    {"LessInTheFileThanInMemory", testing_pe::peBytes(with([](PeShape& s) {
         s.codeSectionFirst = true;
         s.resourceVirtualSize = 0x1000;
         s.resourceRawSize = 0x100;
     })),
     "1.0.1491.50"},
    // Addresses that no section holds, and a version block too short for its fixed part: no
    // version is made up, and the link date stands in.
    {"ResourceTableInNoSection", patched(kResourceTableAddress, 0x9000), "built 2019-11-06"},
    {"VersionDataInNoSection", patched(kVersionDataAddress, 0x9000), "built 2019-11-06"},
    {"VersionDataShorterThanTheFixedPart", patched(kVersionDataSize, 40 + 51), "built 2019-11-06"},
    {"FixedPartLengthTooShort", patched(kFixedPartLength, 51, 2), "built 2019-11-06"},
    {"TruncatedInTheResources", testing_pe::peBytes({}).substr(0, 0x230), "built 2019-11-06"},
    {"TruncatedInTheHeader", testing_pe::peBytes({}).substr(0, 0x50), ""},
    {"NotAProgram", "[SETTINGS]\r\nEnabled=TRUE\r\n", ""},
    {"MzWithoutPe", "MZ" + std::string(200, '\0'), ""},
    {"Empty", "", ""},
};

class FileVersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionText, IsReadFromTheBytes) {
    EXPECT_EQ(companion::versionText(companion::fileVersionOf(readerOf(GetParam().bytes))),
              GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Files, FileVersionText, testing::ValuesIn(kVersionCases),
                         test_support::CaseName{});

TEST(FileVersion, ALoopInTheResourceTreeEnds) {
    std::string pe = testing_pe::peBytes({});
    // The name level points back at the root directory.
    testing_pe::put(pe, 0x200 + 0x18 + 20, 0x80000000u, 4);
    const companion::FileVersion version = companion::fileVersionOf(readerOf(pe));
    EXPECT_EQ(companion::versionText(version), "built 2019-11-06");
    // The reader gives data; only versionText words it.
    EXPECT_EQ(version.builtDate(), "2019-11-06");
    EXPECT_EQ(version.numberText(), "");
}

TEST(FileVersion, IsReadFromAFileOnDisk) {
    test_support::TempFolder folder;
    {
        std::ofstream(folder.path() / "RDR2.exe", std::ios::binary)
            << testing_pe::peBytes(with([](PeShape& s) {
                   s.version = {1, 0, 1436, 31};
               }));
    }
    const companion::FileVersion version = companion::readFileVersion(folder.path() / "RDR2.exe");
    ASSERT_TRUE(version.version);
    EXPECT_EQ(companion::versionText(version), "1.0.1436.31");
    EXPECT_EQ(version.numberText(), "1.0.1436.31");
    EXPECT_EQ(companion::readFileVersion(folder.path() / "missing.exe"), companion::FileVersion{});
    EXPECT_EQ(companion::readFileVersion(folder.path()), companion::FileVersion{});
}

TEST(FileVersion, OrderIsByEachNumberInTurn) {
    using V = std::array<std::uint16_t, 4>;
    EXPECT_LT(companion::compareVersions(V{0, 9, 0, 0}, V{0, 10, 0, 0}), 0);
    EXPECT_LT(companion::compareVersions(V{1, 0, 1436, 31}, V{1, 0, 1491, 18}), 0);
    EXPECT_EQ(companion::compareVersions(V{1, 2, 3, 4}, V{1, 2, 3, 4}), 0);
    EXPECT_GT(companion::compareVersions(V{2, 0, 0, 0}, V{1, 65535, 65535, 65535}), 0);
}

}  // namespace
