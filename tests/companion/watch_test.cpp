// The checker's watch: which looks at the file count as changes, and what it prints for each,
// driven through a port of the test's own (no real waits, clock or console).
#include "companion/watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

using test_support::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

companion::FileSnapshot fileWith(const std::string& bytes) {
    companion::FileSnapshot snapshot;
    snapshot.regularFile = true;
    snapshot.size = bytes.size();
    snapshot.bytes = bytes;
    return snapshot;
}

// Each round of the watch takes the next look from `looks`; the player stops it after the last.
class ScriptedPort : public companion::WatchPort {
  public:
    explicit ScriptedPort(std::deque<companion::FileSnapshot> looks) : looks_(std::move(looks)) {}

    bool waitForStop() override { return looks_.empty(); }
    companion::FileSnapshot look() override {
        current_ = looks_.front();
        looks_.pop_front();
        return current_;
    }
    std::string timeOfDay() override { return "12:00:0" + std::to_string(++ticks_); }
    std::string report() override { return "report of [" + current_.bytes + "]\n"; }
    void show(const std::string& text) override { shown.push_back(text); }

    std::vector<std::string> shown;

  private:
    std::deque<companion::FileSnapshot> looks_;
    companion::FileSnapshot current_;
    int ticks_ = 0;
};

TEST(Watch, ReportsEachChangeOnceInOrder) {
    ScriptedPort port({fileWith("a"), fileWith("a"), fileWith("b"), companion::FileSnapshot{},
                       companion::FileSnapshot{}, fileWith("c")});
    companion::watchFile(port, fileWith("a"), false, "Dwindler.ini");
    EXPECT_THAT(port.shown,
                ElementsAre("\n--- 12:00:01  Dwindler.ini changed ---\n", "report of [b]\n",
                            "\n--- 12:00:02  Dwindler.ini changed ---\n", "report of []\n",
                            "\n--- 12:00:03  Dwindler.ini changed ---\n", "report of [c]\n"));
}

TEST(Watch, JsonLinesHaveNoSeparators) {
    ScriptedPort port({fileWith("b"), fileWith("c")});
    companion::watchFile(port, fileWith("a"), true, "Dwindler.ini");
    EXPECT_THAT(port.shown, ElementsAre("report of [b]\n", "report of [c]\n"));
}

TEST(Watch, StopsAtOnceWhenAskedBeforeAnyLook) {
    ScriptedPort port({});
    companion::watchFile(port, fileWith("a"), false, "Dwindler.ini");
    EXPECT_THAT(port.shown, IsEmpty());
}

// What a look sees: each kind of edit an editor makes counts as a change.
struct EditCase {
    const char* name;
    void (*edit)(const TempFolder& folder);
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class SnapshotSees : public ::testing::TestWithParam<EditCase> {};

TEST_P(SnapshotSees, TheEdit) {
    TempFolder folder;
    folder.write("Dwindler.ini", "[SETTINGS]\nPedScaleMale=0.8\n");
    const auto path = folder.path() / "Dwindler.ini";
    const companion::FileSnapshot before = companion::snapshotOf(path);
    ASSERT_TRUE(before.regularFile);
    GetParam().edit(folder);
    EXPECT_NE(companion::snapshotOf(path), before);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, SnapshotSees,
    ::testing::Values(
        // Same size, same time stamp: only the bytes tell.
        EditCase{"RewrittenInTheSameInstant",
                 [](const TempFolder& folder) {
                     const auto path = folder.path() / "Dwindler.ini";
                     const auto time = std::filesystem::last_write_time(path);
                     folder.write("Dwindler.ini", "[SETTINGS]\nPedScaleMale=0.3\n");
                     std::filesystem::last_write_time(path, time);
                 }},
        EditCase{"ReplacedByAnotherFile",
                 [](const TempFolder& folder) {
                     folder.write("new.tmp", "[SETTINGS]\nPedScaleMale=0.5\n");
                     std::filesystem::rename(folder.path() / "new.tmp",
                                             folder.path() / "Dwindler.ini");
                 }},
        EditCase{"CutShort",
                 [](const TempFolder& folder) {
                     std::filesystem::resize_file(folder.path() / "Dwindler.ini", 12);
                 }},
        EditCase{"Deleted", [](const TempFolder& folder) { folder.remove("Dwindler.ini"); }},
        EditCase{"BecameAFolder",
                 [](const TempFolder& folder) {
                     folder.remove("Dwindler.ini");
                     std::filesystem::create_directory(folder.path() / "Dwindler.ini");
                 }}),
    test_support::CaseName{});

TEST(Snapshot, OfNothingIsNoFile) {
    TempFolder folder;
    EXPECT_EQ(companion::snapshotOf(folder.path() / "Dwindler.ini"), companion::FileSnapshot{});
    EXPECT_EQ(companion::snapshotOf(folder.path()), companion::FileSnapshot{})
        << "a folder is no file";
}

}  // namespace
