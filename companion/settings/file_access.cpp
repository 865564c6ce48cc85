#include "companion/settings/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace companion {

namespace {

// Opened by the name as the file system holds it: on Windows a path in the code page may lack
// letters of the name.
std::FILE* openToRead(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

std::optional<UnreadableFile> unreadableFile(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);  // follows links
    if (status.type() == fs::file_type::not_found)
        return UnreadableFile{Unreadable::NoSuchFile, ""};
    if (error) return UnreadableFile{Unreadable::Refused, error.message()};
    if (fs::is_directory(status)) return UnreadableFile{Unreadable::Folder, ""};
    if (!fs::is_regular_file(status)) return UnreadableFile{Unreadable::NotRegularFile, ""};
    // Only now is it safe to open: a regular file never blocks.
    errno = 0;
    std::FILE* file = openToRead(path);
    if (!file) return UnreadableFile{Unreadable::Refused, std::strerror(errno ? errno : EACCES)};
    std::fclose(file);
    return std::nullopt;
}

}  // namespace companion
