// Whether the checker can read a file, and in plain words why not, without ever blocking: a
// FIFO, a device or a socket is never opened.
#pragma once

#include <optional>
#include <string>

namespace companion {

// Why the file at `path` (a path of this system, with links followed) cannot be read as a
// settings file, or nothing when it can: "there is no such file", "it is a folder", "it is not a
// regular file (...)", or the system's reason for refusing to open it.
std::optional<std::string> unreadableReason(const std::string& path);

}  // namespace companion
