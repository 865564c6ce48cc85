#include "companion/settings/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "companion/paths.h"
#include "companion/running/wine.h"
#include "companion/settings/file_access.h"
#include "companion/words/messages.h"
#include "settings.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace companion {

namespace {

namespace fs = std::filesystem;

// How many times an edit is made again on a file that keeps changing under it.
constexpr int kAttempts = 5;

struct Failure {
    WriteFailure kind;
    std::string detail;
};

// A missing file gets every key, in the order the plug-in reads them: the values given, and
// for the rest the fallback set, which the plug-in uses while there is no file.
std::vector<Setting> withEveryKey(const std::vector<Setting>& settings) {
    auto given = [&](const char* key) -> const Setting* {
        const Setting* last = nullptr;
        for (const Setting& setting : settings) {
            if (setting.isFor(key)) last = &setting;
        }
        return last;
    };
    std::vector<Setting> all;
    const Setting* enabled = given(kEnabledKey);
    all.push_back(enabled ? *enabled
                          : enabledSetting(kFallbackSettings.enabled ? "TRUE" : "false"));
    for (const ScaleKey& scale : kScaleKeys) {
        const Setting* setting = given(scale.key);
        all.push_back(setting ? *setting : scaleSetting(scale.key, scale.fallback()));
    }
    return all;
}

fs::path temporaryPathFor(const fs::path& path) {
#ifdef _WIN32
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(::getpid());
#endif
    // Appended piece by piece: GCC 12 warns falsely about "." + std::to_string(...) at -O3.
    std::string suffix = std::to_string(id);
    suffix.insert(suffix.begin(), '.');
    suffix += ".dwindler-tmp";
    fs::path temporary = path;
    temporary += suffix;
    return temporary;
}

#ifdef _WIN32

std::string systemMessage(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

bool isReadOnly(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

Failure failureOf(DWORD error) {
    if (error == ERROR_ACCESS_DENIED) return {WriteFailure::FolderNotWritable, ""};
    return {WriteFailure::Other, systemMessage(error)};
}

// Writes `bytes` to a new file at `temporary`, flushed to the disk. A file of that name is one a
// run of this program with the same process id left when it crashed: it goes first.
std::optional<Failure> writeTemporary(const fs::path& temporary, const std::string& bytes,
                                      const fs::path& /*original*/) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 2 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
            DeleteFileW(temporary.c_str());
        }
    }
    if (file == INVALID_HANDLE_VALUE) return failureOf(GetLastError());
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) return failureOf(error);
    return std::nullopt;
}

ReplaceFileStep& replaceFileStep() {
    static ReplaceFileStep step;
    return step;
}

DWORD systemReplaceFile(const fs::path& replaced, const fs::path& replacement,
                        const fs::path& backup) {
    if (const ReplaceFileStep& step = replaceFileStep()) {
        return step(replaced.wstring(), replacement.wstring(), backup.wstring());
    }
    return ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
               ? ERROR_SUCCESS
               : GetLastError();
}

bool isThere(const fs::path& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ReplaceFileW, with a backup name, so that its one failure that leaves the old file renamed
// (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: the old one under the backup name, the new one still
// under its temporary name) loses neither: the new one is moved into place, or else the old
// one back. With the other (ERROR_UNABLE_TO_MOVE_REPLACEMENT) both keep their names.
DWORD replaceKeepingBoth(const fs::path& replaced, const fs::path& replacement) {
    fs::path backup = temporaryPathFor(replaced);
    backup += L"-old";
    DeleteFileW(backup.c_str());  // one a crash left
    const DWORD error = systemReplaceFile(replaced, replacement, backup);
    if (error == ERROR_SUCCESS) {
        DeleteFileW(backup.c_str());
        return ERROR_SUCCESS;
    }
    if (!isThere(replaced) && isThere(replacement)) {
        if (MoveFileExW(replacement.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(backup.c_str());
            return ERROR_SUCCESS;
        }
        const DWORD moveError = GetLastError();
        if (isThere(backup)) MoveFileExW(backup.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH);
        return moveError;
    }
    return error;
}

// Puts the temporary file in place: an existing file is replaced with ReplaceFileW, the
// platform's safe save, which keeps the old file's attributes and security; a new one is moved
// into place, and never over a file another program made meanwhile. A reader that has the file
// open (the plug-in's lookup, an editor) keeps it from being replaced for that moment: the
// replacement is tried again for about a second.
std::optional<Failure> replaceWith(const fs::path& temporary, const fs::path& path, bool existing) {
    // Full paths: Wine's ReplaceFileW takes a relative one for a folder name.
    std::error_code ignored;
    const fs::path replaced = fs::absolute(path, ignored);
    const fs::path replacement = fs::absolute(temporary, ignored);
    const bool underWine = isRunningUnderWine();
    const DWORD attributes = existing ? GetFileAttributesW(replaced.c_str()) : 0;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 40; ++attempt) {
        bool done = false;
        if (!existing) {
            done = MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        } else if (underWine && !replaceFileStep()) {
            // Wine's ReplaceFileW moves the old file away before the new one is in place, and a
            // game under Proton would read no file for that moment: there the rename, which is
            // one step, with the old file's attributes given to the new one first.
            if (attributes != INVALID_FILE_ATTRIBUTES) {
                SetFileAttributesW(replacement.c_str(), attributes);
            }
            done = MoveFileExW(replacement.c_str(), replaced.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        } else {
            error = replaceKeepingBoth(replaced, replacement);
            done = error == ERROR_SUCCESS;
            SetLastError(error);
        }
        if (done) return std::nullopt;
        error = GetLastError();
        if (!existing && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            return Failure{WriteFailure::Raced, ""};
        }
        if (error == ERROR_ACCESS_DENIED && isReadOnly(path)) {
            return Failure{WriteFailure::ReadOnlyFile, ""};
        }
        // A reader or a virus scanner holds one of the files for a moment.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
            error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            break;
        }
        Sleep(25);
    }
    return failureOf(error);
}

// The temporary file goes, unless it is the only copy of a file that was there: a failure above
// that could not put it in place nor the old one back (which the player then finds beside it).
void removeTemporary(const fs::path& temporary, const fs::path& path, bool existing) {
    if (existing && !isThere(path) && isThere(temporary)) return;
    DeleteFileW(temporary.c_str());
}

#else

bool isReadOnly(const fs::path& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 &&
           (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

Failure failureOf(int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        return {WriteFailure::FolderNotWritable, ""};
    }
    return {WriteFailure::Other, std::strerror(error)};
}

// Writes `bytes` to a new file at `temporary`, flushed to the disk, with the permissions of the
// file it replaces, or those a new file gets (0666 less the umask) when there is none. A file of
// that name is one a run of this program with the same process id left when it crashed: it goes
// first.
std::optional<Failure> writeTemporary(const fs::path& temporary, const std::string& bytes,
                                      const fs::path& original) {
    struct stat status;
    const bool replacing = ::stat(original.c_str(), &status) == 0;
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(temporary.c_str(), flags, replacing ? 0600 : 0666);
    if (fd < 0 && errno == EEXIST) {
        ::unlink(temporary.c_str());
        fd = ::open(temporary.c_str(), flags, replacing ? 0600 : 0666);
    }
    if (fd < 0) return failureOf(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    const bool ok = done == bytes.size() &&
                    (!replacing || ::fchmod(fd, status.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok) return failureOf(error);
    return std::nullopt;
}

// Puts the temporary file in place: over the existing file, or, for a new one, only where no
// other program made a file meanwhile (a hard link fails on an existing name).
std::optional<Failure> replaceWith(const fs::path& temporary, const fs::path& path, bool existing) {
    if (existing) {
        if (::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
        return failureOf(errno);
    }
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    if (errno == EEXIST) return Failure{WriteFailure::Raced, ""};
    // A file system without hard links: the rename, as for an existing file.
    if (::rename(temporary.c_str(), path.c_str()) == 0) return std::nullopt;
    return failureOf(errno);
}

void removeTemporary(const fs::path& temporary, const fs::path&, bool) {
    ::unlink(temporary.c_str());
}

#endif

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, unless
// `unchanged` (asked last, just before the rename) says the file changed meanwhile. Whatever
// happens, the temporary file is gone afterwards.
struct Replacement {
    bool done = false;
    std::optional<Failure> failure;
};

Replacement replaceAtomically(const fs::path& path, const std::string& bytes, bool existing,
                              const std::function<bool()>& unchanged) {
    const fs::path temporary = temporaryPathFor(path);
    Replacement replacement;
    replacement.failure = writeTemporary(temporary, bytes, path);
    if (!replacement.failure && unchanged()) {
        replacement.failure = replaceWith(temporary, path, existing);
        // A file made meanwhile by another program is read and edited in the next attempt.
        if (replacement.failure && replacement.failure->kind == WriteFailure::Raced) {
            replacement.failure.reset();
        } else {
            replacement.done = !replacement.failure;
        }
    }
    if (!replacement.done) removeTemporary(temporary, path, existing);
    return replacement;
}

std::string nameOf(const fs::path& path) { return pathText(path.filename()); }

std::string folderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    std::error_code error;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
    fs::path shown = error ? folder : absolute.lexically_normal();
    // The current folder made absolute ends in a separator, which the sentence's stop follows.
    if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
    return pathText(shown);
}

}  // namespace

std::optional<std::string> readFileBytes(const fs::path& path) {
    // Only a regular file is opened: a FIFO would block the open, and a folder read as empty.
    std::error_code error;
    if (!fs::is_regular_file(fs::status(path, error))) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string replaceFileBytes(const fs::path& path, const std::string& bytes) {
    return placeFileBytes(path, bytes, true).problem;
}

FilePlacement placeFileBytes(const fs::path& path, const std::string& bytes, bool replace) {
    FilePlacement placement;
    std::error_code error;
    const bool existing = fs::exists(fs::symlink_status(path, error));
    if (existing && !replace) {
        placement.existed = true;
        return placement;
    }
    Replacement replacement = replaceAtomically(path, bytes, existing, [] { return true; });
    // Made meanwhile by another program: theirs stays, unless it was to be replaced anyway.
    if (!replacement.done && !replacement.failure && replace) {
        replacement = replaceAtomically(path, bytes, true, [] { return true; });
    }
    if (replacement.done) {
        placement.done = true;
    } else if (!replacement.failure) {
        placement.existed = true;
    } else {
        placement.folderNotWritable = replacement.failure->kind == WriteFailure::FolderNotWritable;
        placement.problem =
            writeProblem(replacement.failure->kind, path, replacement.failure->detail);
    }
    return placement;
}

#ifdef _WIN32
void replaceFileStepForTests(ReplaceFileStep step) { replaceFileStep() = std::move(step); }
#endif

std::string writeProblem(WriteFailure failure, const fs::path& path, const std::string& detail) {
    const std::string name = nameOf(path);
    switch (failure) {
        case WriteFailure::ReadOnlyFile:
            return say(msg::write_read_only, {{"file", name}});
        case WriteFailure::FolderNotWritable:
            return say(msg::write_folder_protected, {{"file", name}, {"folder", folderOf(path)}});
        case WriteFailure::IsFolder:
            return say(msg::write_is_folder, {{"file", name}});
        case WriteFailure::NotRegularFile:
            return say(msg::write_not_regular, {{"file", name}});
        case WriteFailure::NotAFile:
            return say(msg::write_not_a_file, {{"file", name}, {"reason", detail}});
        case WriteFailure::Unreadable:
            return say(msg::write_unreadable, {{"file", name}});
        case WriteFailure::Raced:
        case WriteFailure::KeptChanging:
            return say(msg::write_kept_changing, {{"file", name}});
        case WriteFailure::Other:
            break;
    }
    return say(msg::write_failed, {{"file", name}, {"reason", detail}});
}

WriteResult writeSettings(const fs::path& path, const std::vector<Setting>& settings,
                          const std::function<void()>& beforeReplace) {
    WriteResult result;
    auto fail = [&](WriteFailure kind, const std::string& detail) {
        result.problem = writeProblem(kind, path, detail);
        result.failure = kind;
        result.repairs.clear();
        return result;
    };
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        const bool exists = status.type() != fs::file_type::not_found;
        if (exists) {
            if (const auto unreadable = unreadableFile(path)) {
                switch (unreadable->kind) {
                    case Unreadable::NoSuchFile:
                        continue;  // removed since: made anew at the next attempt
                    case Unreadable::Folder:
                        return fail(WriteFailure::IsFolder, "");
                    case Unreadable::NotRegularFile:
                        return fail(WriteFailure::NotRegularFile, "");
                    case Unreadable::Refused:
                        break;
                }
                return fail(WriteFailure::NotAFile, unreadable->systemWords);
            }
            if (isReadOnly(path)) return fail(WriteFailure::ReadOnlyFile, "");
        }
        const std::optional<std::string> read = exists ? readFileBytes(path) : std::string();
        if (!read) return fail(WriteFailure::Unreadable, "");

        result = WriteResult{};
        result.created = !exists;
        Edit edit = set(*read, exists ? settings : withEveryKey(settings));
        const std::string bytes = std::move(edit.bytes);
        if (exists) result.repairs = std::move(edit.repairs);
        if (exists && bytes == *read) {
            result.written = true;  // the file already says so
            return result;
        }

        // No lost update: an editor's save since the read is kept, and the edit made again on it.
        const auto unchanged = [&] {
            if (beforeReplace) beforeReplace();
            return exists ? readFileBytes(path) == read
                          : fs::status(path, error).type() == fs::file_type::not_found;
        };
        // A link to no file holds the name, which a new file could never take: it is replaced,
        // as a link to a file is.
        const bool named = exists || fs::is_symlink(fs::symlink_status(path, error));
        const Replacement replacement = replaceAtomically(path, bytes, named, unchanged);
        if (replacement.failure)
            return fail(replacement.failure->kind, replacement.failure->detail);
        if (!replacement.done) continue;
        result.written = true;
        result.changed = true;
        return result;
    }
    return fail(WriteFailure::KeptChanging, "");
}

}  // namespace companion
