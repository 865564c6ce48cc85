// Whether the checker can read a file, and why not, without ever blocking: a FIFO, a device or a
// socket is never opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace companion {

// Why a file cannot be read as a settings file. Each kind has whole sentences of its own in the
// catalogue; only the system's refusal comes with words, the system's own.
enum class Unreadable { NoSuchFile, Folder, NotRegularFile, Refused };
struct UnreadableFile {
    Unreadable kind;
    std::string systemWords;  // the system's reason, for Refused: "Permission denied"
};

// Why the file at `path` (a path of this system, with links followed) cannot be read as a
// settings file, or nothing when it can.
std::optional<UnreadableFile> unreadableFile(const std::filesystem::path& path);

}  // namespace companion
