// The settings file on disk, as the window reads, writes and judges it: through the players'
// tools library, the checker's writer and report.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/surroundings.h"
#include "companion/words/support_text.h"
#include "tools/settings/session.h"

namespace settings_window {

// What the window's worker sees around a settings file, off the window thread: the game folder
// and the running game, and the file's misplaced copy (a Dwindler.ini.txt, one only in
// scripts\) that Repair puts in place.
struct FolderLook {
    companion::Surroundings around;
    std::vector<companion::Repair> misplaced;
    bool operator==(const FolderLook& other) const;
};

// The look at `folder`, made on the worker. `current`: the folder the window was started in,
// whose report also names games found elsewhere.
FolderLook lookAroundFile(const std::filesystem::path& folder, bool current);

class DiskFile : public FilePort {
  public:
    // The file at `path`; `named` when the player named it, which leaves the folder around it
    // unchecked, as the checker leaves it for a named FILE. Nothing around it is looked at yet:
    // takeSurroundings() gives it what the window's worker found.
    DiskFile(std::filesystem::path path, bool named);
    // Dwindler.ini in a game folder the window chose (a store's install, or one browsed to),
    // with that folder and its running game around it, once they are looked at.
    static DiskFile inGameFolder(const std::filesystem::path& gameFolder);

    std::optional<std::string> read() override;
    companion::WriteResult write(const std::vector<companion::Setting>& settings) override;
    std::string restore(const std::optional<std::string>& bytes) override;
    std::string rewrite(const std::string& bytes) override;
    // A Dwindler.ini.txt, or one only in scripts\, in the game folder whose Dwindler.ini this is,
    // as the last look found it; nothing before the first.
    std::optional<std::vector<companion::Repair>> folderRepairs() override;
    std::string repairFolder(const std::vector<companion::Repair>& repairs) override;
    std::string name() const override { return shown_; }
    // The checker's text report, with the game folder and the running game for Dwindler.ini in
    // the current folder.
    std::string verdict() override;

    // Takes in a new look at the game folder, the running game and a misplaced copy; true when
    // they changed. A named file takes none.
    bool takeSurroundings(FolderLook now);
    // What was last seen around the file: empty for a named file.
    const companion::Surroundings& surroundings() const { return around_; }
    // The folder whose surroundings are looked at: the current folder, or the chosen game
    // folder; nothing for a named file.
    std::optional<std::filesystem::path> lookedAtFolder() const;
    // How many writes the system refused for want of rights (a folder such as C:\Program Files),
    // and whether the last write was one of them: what the save with administrator rights
    // follows.
    unsigned rightsRefusals() const { return rightsRefusals_; }
    bool lastWriteRefusedForRights() const { return lastRefusedForRights_; }
    // The file, as named on the command line or found.
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    bool named_;
    std::string shown_;       // how the report names the file
    std::string lookupName_;  // the file's name as the lookup takes it
    companion::Surroundings around_;
    std::optional<std::vector<companion::Repair>> misplaced_;  // none until looked at
    std::optional<std::filesystem::path> gameFolder_;
    unsigned rightsRefusals_ = 0;
    bool lastRefusedForRights_ = false;

    void noteWrite(bool refusedForRights);
};

}  // namespace settings_window
