#include "tools/settings/disk_file.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "companion/settings/repairs.h"
#include "companion/settings/settings_file.h"
#include "companion/settings/verdict.h"
#include "companion/words/messages.h"
#include "companion/words/report_output.h"

namespace settings_window {

namespace fs = std::filesystem;

namespace {

bool sameRepairs(const std::vector<companion::Repair>& a, const std::vector<companion::Repair>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.code == y.code && x.before == y.before && x.description == y.description;
    });
}

}  // namespace

bool FolderLook::operator==(const FolderLook& other) const {
    return around == other.around && sameRepairs(misplaced, other.misplaced);
}

FolderLook lookAroundFile(const fs::path& folder, bool current) {
    FolderLook look;
    look.around = current ? companion::lookAround(false) : companion::lookAroundFolder(folder);
    look.misplaced = companion::findFileRepairs(folder);
    return look;
}

DiskFile::DiskFile(fs::path path, bool named) : path_(std::move(path)), named_(named) {
    const std::u8string name = path_.u8string();
    shown_ = named_ ? std::string(name.begin(), name.end()) : "Dwindler.ini";
    if (named_) {
        // The lookup takes the name in the system's code page, which may lack some of its
        // letters; the report then says that it cannot read the file.
        lookupName_ = companion::codePageName(path_).value_or(shown_);
    }
}

DiskFile DiskFile::inGameFolder(const fs::path& gameFolder) {
    DiskFile file(gameFolder / "Dwindler.ini", true);
    // Since named_ is true here, this field alone tells a chosen game folder from a file that was
    // merely named; lookedAtFolder() and takeSurroundings() both test it.
    file.gameFolder_ = gameFolder;
    return file;
}

std::optional<fs::path> DiskFile::lookedAtFolder() const {
    if (gameFolder_) return gameFolder_;
    if (named_) return std::nullopt;
    std::error_code error;
    return fs::current_path(error);
}

std::optional<std::string> DiskFile::read() { return companion::readFileBytes(path_); }

companion::WriteResult DiskFile::write(const std::vector<companion::Setting>& settings) {
    companion::WriteResult result = companion::writeSettings(path_, settings);
    noteWrite(result.failure == companion::WriteFailure::FolderNotWritable);
    return result;
}

void DiskFile::noteWrite(bool refusedForRights) {
    lastRefusedForRights_ = refusedForRights;
    // The count never goes down, so a caller that remembers the last number notices a second
    // refusal in a row, which the flag alone would not show.
    if (refusedForRights) ++rightsRefusals_;
}

std::string DiskFile::restore(const std::optional<std::string>& bytes) {
    if (bytes) return companion::replaceFileBytes(path_, *bytes);
    std::error_code error;
    // Removing a file that is already gone sets no error, so that case returns the empty string
    // too.
    fs::remove(path_, error);
    return error ? companion::say(companion::msg::window_could_not_remove,
                                  {{"file", shown_}, {"reason", error.message()}})
                 : "";
}

// A read-only file is the player's wish, as it is to the writer: Repair keeps it so.
std::string DiskFile::rewrite(const std::string& bytes) {
    std::error_code error;
    const fs::perms permissions = fs::status(path_, error).permissions();
    if (!error && (permissions & fs::perms::owner_write) == fs::perms::none) {
        // Clears the flag of an earlier refusal: a read-only file is no want of rights, so no
        // administrator save follows from it.
        noteWrite(false);
        return companion::writeProblem(companion::WriteFailure::ReadOnlyFile, path_, "");
    }
    const companion::FilePlacement placed = companion::placeFileBytes(path_, bytes, true);
    noteWrite(placed.folderNotWritable);
    return placed.problem;
}

std::optional<std::vector<companion::Repair>> DiskFile::folderRepairs() {
    // A file named on the command line stands alone: its folder need not be a game folder.
    if (!lookedAtFolder()) return std::vector<companion::Repair>{};
    return misplaced_;
}

std::string DiskFile::repairFolder(const std::vector<companion::Repair>& repairs) {
    const std::optional<fs::path> folder = lookedAtFolder();
    if (!folder) return "";
    std::string problem = companion::applyFileRepairs(*folder, repairs);
    // In place now: the copy the last look found is gone, or waits beside the file, unread.
    if (problem.empty()) misplaced_ = std::vector<companion::Repair>{};
    return problem;
}

std::string DiskFile::verdict() {
    // A chosen game folder's file is reported as a named one, without its misplaced copies, as
    // a help request reports it.
    const std::vector<companion::Repair> misplaced =
        named_ ? std::vector<companion::Repair>{}
               : misplaced_.value_or(std::vector<companion::Repair>{});
    return companion::reportAsText(
        companion::reportNow(named_ ? lookupName_.c_str() : nullptr, shown_, around_, misplaced));
}

bool DiskFile::takeSurroundings(FolderLook now) {
    if (named_ && !gameFolder_) return false;
    if (misplaced_ && now == FolderLook{around_, *misplaced_}) return false;
    around_ = std::move(now.around);
    misplaced_ = std::move(now.misplaced);
    return true;
}

}  // namespace settings_window
