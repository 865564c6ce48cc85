// The settings loader against hostile files: folders, unreadable and empty files, FIFOs,
// devices and sockets, a 100 MB file, random bytes, and a file replaced or cut short between two
// lookups of one load. Every load must end in one of its two states: all four scales read (Enabled
// as read), or the whole fallback set.
//
// This program is linked with --wrap=GetPrivateProfileStringA, so that the test can act between
// the lookups the loader makes, and with --wrap=__cxa_throw, to count exceptions.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "settings.h"
#include "tests/support/case_name.h"
#include "tests/support/settings_cases.h"
#include "tests/support/temp_folder.h"
#include "windows_api.h"

extern "C" DWORD __real_GetPrivateProfileStringA(LPCSTR, LPCSTR, LPCSTR, LPSTR, DWORD, LPCSTR);

namespace {
int lookupsMade = 0;
int exceptionsThrown = 0;
std::function<void(int)> afterLookup;
}  // namespace

// Every C++ exception thrown from the plug-in's code passes here (--wrap=__cxa_throw).
extern "C" [[noreturn]] void __real___cxa_throw(void*, void*, void (*)(void*));
extern "C" [[noreturn]] void __wrap___cxa_throw(void* exception, void* type,
                                                void (*destroy)(void*)) {
    ++exceptionsThrown;
    __real___cxa_throw(exception, type, destroy);
}

extern "C" DWORD __wrap_GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText,
                                                 LPSTR out, DWORD size, LPCSTR path) {
    const DWORD count = __real_GetPrivateProfileStringA(section, key, defaultText, out, size, path);
    ++lookupsMade;
    if (afterLookup) afterLookup(lookupsMade);
    return count;
}

namespace {

using namespace test_support;

// The size of the large files: 100 MB, less under valgrind (see tests/CMakeLists.txt).
#ifndef DWINDLER_LARGE_FILE_MEGABYTES
#define DWINDLER_LARGE_FILE_MEGABYTES 100
#endif
constexpr std::size_t kLargeFileBytes = std::size_t{DWINDLER_LARGE_FILE_MEGABYTES} << 20;

class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        lookupsMade = 0;
        exceptionsThrown = 0;
        afterLookup = nullptr;
        settings = Settings{};
    }
    void TearDown() override { afterLookup = nullptr; }

    // Loads, and checks the outcome is one of the two states the loader allows, reached without
    // an exception: the first one a thread throws costs the Windows runtime a TLS slot for good.
    Settings load() {
        loadSettings();
        const bool fallback = sameSettings(settings, kFallbackSettings);
        EXPECT_TRUE(fallback || lookupsMade == static_cast<int>(1 + std::size(kScaleKeys)))
            << "not the fallback set, so every scale was read";
        EXPECT_EQ(exceptionsThrown, 0) << "the load threw";
        return settings;
    }

    void writeLarge(const std::string& filler, std::size_t bytes, const std::string& tail) {
        std::ofstream file(folder_.path() / kIniName, std::ios::binary);
        std::string chunk;
        while (chunk.size() < (1u << 20)) chunk += filler;
        for (std::size_t written = 0; written < bytes; written += chunk.size()) file << chunk;
        file << tail;
    }

    TempFolder folder_;
};

// Paths that name something other than a readable regular file. Each must read as a missing
// file, at once: a FIFO or a device must neither block the load nor feed it for ever.
struct NotAFileCase {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    bool skippedForRoot;  // root reads files whatever their permissions
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

const NotAFileCase kNotAFileCases[] = {
    {"Folder", [](const auto& path) { std::filesystem::create_directory(path); }, false},
    {"SymlinkLoop", [](const auto& path) { std::filesystem::create_symlink(kIniName, path); },
     false},
    {"UnreadableFile",
     [](const auto& path) {
         std::ofstream(path) << iniWith("");
         ::chmod(path.c_str(), 0);
     },
     true},
    {"EmptyFile", [](const auto& path) { std::ofstream{path}; }, false},
    {"FifoWithNoWriter", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     false},
    {"LinkToEndlessDevice",
     [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }, false},
    {"LinkToTerminalDevice",
     [](const auto& path) { std::filesystem::create_symlink("/dev/tty", path); }, false},
    {"Socket",
     [](const auto& path) {
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(path.native().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, path.c_str());
         ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(listener);  // the socket file stays behind
     },
     false},
};

class NotAFile : public HostileFiles, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFile, ReadsAsMissingFile) {
    if (GetParam().skippedForRoot && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    GetParam().make(folder_.path() / kIniName);
    EXPECT_TRUE(sameSettings(load(), kFallbackSettings)) << "got " << describe(settings);
}

INSTANTIATE_TEST_SUITE_P(Paths, NotAFile, ::testing::ValuesIn(kNotAFileCases), CaseName{});

TEST_F(HostileFiles, HundredMegabytesBeforeTheSettings) {
    writeLarge("; filler line of a very large settings file\r\n", kLargeFileBytes,
               iniWith("Enabled=false", {{"PedScaleMale", "0.25"}}));
    EXPECT_TRUE(sameSettings(load(), asWritten({{&Settings::pedScaleMale, 0.25f}}, false)));
}

TEST_F(HostileFiles, HundredMegabytesOnOneLine) {
    writeLarge("[SETTINGS]PedScaleMale=", kLargeFileBytes, "");
    EXPECT_TRUE(sameSettings(load(), kFallbackSettings));
}

TEST_F(HostileFiles, RandomBytes) {
    std::mt19937 random(12345);
    for (int round = 0; round < 50; ++round) {
        std::string bytes(1 + random() % 4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        if (round % 2) bytes = "[SETTINGS]\n" + bytes;
        folder_.write(kIniName, bytes);
        lookupsMade = 0;
        load();
    }
}

// The wrap sees every exception thrown in this program, so a load that threw would count.
TEST_F(HostileFiles, ExceptionsAreCounted) {
    EXPECT_THROW(throw std::invalid_argument("no number"), std::invalid_argument);
    EXPECT_EQ(exceptionsThrown, 1);
}

struct ChangeCase {
    const char* name;
    int afterLookup;  // 1 Enabled, then one for each scale in the order of kScaleKeys
    enum { Replace, CutShort, Delete, MakeFolder } change;
    std::string newContent;
    Settings expected;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// Before: the written scales, switched off. After: every scale 0.3, Enabled missing.
const std::string kBefore = iniWith("Enabled=false");
std::vector<KeyText> everyScaleAs(const std::string& text) {
    std::vector<KeyText> changed;
    for (const ScaleKey& scale : kScaleKeys) changed.push_back({scale.key, text});
    return changed;
}
const std::string kAfter = iniWith("", everyScaleAs("0.3"));

// The record a load yields when the file turned from kBefore into kAfter after the first
// `scalesBefore` scales were read.
Settings switchedAfter(std::size_t scalesBefore) {
    Settings s = kWrittenButOff;
    for (std::size_t i = scalesBefore; i < std::size(kScaleKeys); ++i)
        s.*kScaleKeys[i].field = 0.3f;
    return s;
}

// The last line of kBefore is the last scale's; cut by two bytes (its last character and the
// newline), its value reads as std::stof reads the shorter text.
constexpr std::size_t kLastScale = std::size(kScaleKeys) - 1;
Settings lastScaleCutShort() {
    std::string text = kWrittenScales[kLastScale].text;
    text.pop_back();
    return asWritten({{kScaleKeys[kLastScale].field, std::stof(text)}}, false);
}

class FileChangedDuringLoad : public HostileFiles,
                              public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FileChangedDuringLoad, EndsInOneOfTheTwoStates) {
    const ChangeCase& change = GetParam();
    folder_.write(kIniName, kBefore);
    afterLookup = [&](int lookup) {
        if (lookup != change.afterLookup) return;
        const auto path = folder_.path() / kIniName;
        switch (change.change) {
            case ChangeCase::Replace:
                // A new file under the same name, as editors save.
                folder_.write("replacement.tmp", change.newContent);
                std::filesystem::rename(folder_.path() / "replacement.tmp", path);
                break;
            case ChangeCase::CutShort:
                std::filesystem::resize_file(path, change.newContent.size());
                break;
            case ChangeCase::Delete:
                std::filesystem::remove(path);
                break;
            case ChangeCase::MakeFolder:
                std::filesystem::remove(path);
                std::filesystem::create_directory(path);
                break;
        }
    };
    const Settings loaded = load();
    EXPECT_TRUE(sameSettings(loaded, change.expected))
        << "got " << describe(loaded) << ", want " << describe(change.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedDuringLoad,
    ::testing::Values(
        ChangeCase{"ReplacedAfterEnabled", 1, ChangeCase::Replace, kAfter, switchedAfter(0)},
        ChangeCase{"ReplacedAfterMale", 2, ChangeCase::Replace, kAfter, switchedAfter(1)},
        ChangeCase{"ReplacedAfterAnimals", 4, ChangeCase::Replace, kAfter, switchedAfter(3)},
        ChangeCase{"ReplacedByBrokenFile", 3, ChangeCase::Replace, "[SETTINGS]\nPlayerScale=x\n",
                   kFallbackSettings},
        ChangeCase{"CutBeforeFemale", 2, ChangeCase::CutShort,
                   "[SETTINGS]\nEnabled=false\nPedScaleMale=0.8\nPedSca", kFallbackSettings},
        ChangeCase{"CutInsideTheLastScale", static_cast<int>(kLastScale) + 1, ChangeCase::CutShort,
                   kBefore.substr(0, kBefore.size() - 2), lastScaleCutShort()},
        ChangeCase{"DeletedAfterFemale", 3, ChangeCase::Delete, "", kFallbackSettings},
        ChangeCase{"FolderAfterEnabled", 1, ChangeCase::MakeFolder, "", kFallbackSettings}),
    CaseName{});

}  // namespace
