#include "companion/settings/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "companion/words/messages.h"

namespace companion {

std::optional<std::string> unreadableReason(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);  // follows links
    if (status.type() == fs::file_type::not_found) return say(msg::reason_no_such_file);
    if (error) return error.message();
    if (fs::is_directory(status)) return say(msg::reason_folder);
    if (!fs::is_regular_file(status)) {
        return say(msg::reason_not_regular);
    }
    // Only now is it safe to open: a regular file never blocks.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string(std::strerror(errno ? errno : EACCES));
    std::fclose(file);
    return std::nullopt;
}

}  // namespace companion
