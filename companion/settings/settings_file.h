// Writing the settings file on disk, safely: the plug-in reads it every two seconds, and
// Notepad may save it at any moment.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "companion/settings/settings_writer.h"

namespace companion {

// Why a write failed, and its sentence.
// (Raced: a new file was made by another program just before ours; it is read and edited.
// NotAFile and Other come with the system's words as the detail.)
enum class WriteFailure {
    ReadOnlyFile,
    FolderNotWritable,
    IsFolder,
    NotRegularFile,
    NotAFile,
    Unreadable,
    KeptChanging,
    Raced,
    Other
};

std::string writeProblem(WriteFailure failure, const std::filesystem::path& path,
                         const std::string& detail);

struct WriteResult {
    bool written = false;                 // the file now holds the settings
    bool created = false;                 // there was no file: it was made with every key
    bool changed = false;                 // false when the file already held the values
    std::string problem;                  // why nothing was changed: one plain sentence
    std::optional<WriteFailure> failure;  // ... and what kind of refusal it was
    std::vector<std::string> repairs;     // what else had to change (see set)
};

// Sets each setting in the file at `path`, in order, through the one writer. A missing file is
// made with every key: the given values, and the values the plug-in uses now for the rest.
//
// The new bytes go to a temporary file in the same folder, which is flushed and then put in place
// of the old one (on Windows with ReplaceFileW, which keeps the old file's attributes and
// security), so a reader sees the old file or the new one, never a half-written one. A new file
// never lands over one another program made meanwhile: that one is read and edited instead. A
// file that changed after it was read (an editor saved it meanwhile) is read again and the edit
// made again on its new bytes. A read-only file, or a folder this program may not write in,
// changes nothing and gets a sentence; no temporary file is ever left behind.
//
// `beforeReplace` runs just before the rename, for tests that save the file meanwhile.
WriteResult writeSettings(const std::filesystem::path& path, const std::vector<Setting>& settings,
                          const std::function<void()>& beforeReplace = {});

// The whole file's bytes, or nothing when it cannot be read or is no regular file (a folder, a
// FIFO, which is never opened).
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Puts exactly `bytes` in the file at `path`, in the same one step as writeSettings (a flushed
// temporary file renamed over it, none left behind): "" when done, else the sentence why not.
std::string replaceFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The same, for a file that must not be replaced when `replace` is false: a file already there
// (or made by another program meanwhile) is left as it is, and `existed` says so.
struct FilePlacement {
    bool done = false;
    bool existed = false;
    bool folderNotWritable = false;  // the system refused: a protected folder, or another owner's
    std::string problem;             // the sentence why not, when neither done nor existed
};
FilePlacement placeFileBytes(const std::filesystem::path& path, const std::string& bytes,
                             bool replace);

#ifdef _WIN32
// For the tests, which make ReplaceFileW fail as it may on a player's machine (a virus scanner
// holding the new file): a stand-in for it, given the replaced file, the replacement and the
// backup name, returning 0 or the error ReplaceFileW would leave. It is used under Wine too,
// where the plain rename otherwise serves. An empty function puts the system's back.
using ReplaceFileStep = std::function<unsigned long(
    const std::wstring& replaced, const std::wstring& replacement, const std::wstring& backup)>;
void replaceFileStepForTests(ReplaceFileStep step);
#endif

}  // namespace companion
