// Native stand-in for the Windows profile-string lookup. The syntax it follows is the Windows
// lookup's (profile_syntax.h); this file opens the file and copies the answer.
// Anything that is not a regular file (a folder, a FIFO, a device) reads as a missing file.
// The file is streamed through a fixed buffer on the stack: nothing is allocated, and neither
// the size of the file nor the length of a line matters.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/profile/profile_syntax.h"
#include "windows_api.h"

namespace {

// The bytes of the settings file, read through a fixed buffer.
class FileBytes {
  public:
    explicit FileBytes(const char* path) {
        // Windows paths use backslashes: ".\Dwindler.ini" is Dwindler.ini in the current folder.
        char nativePath[4096];
        const std::size_t length = std::strlen(path);
        if (length >= sizeof nativePath) return;
        std::replace_copy(path, path + length + 1, nativePath, '\\', '/');
        fd_ = openRegularFile(nativePath);
    }
    ~FileBytes() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // The next byte, or -1 at the end of the file or on a read error.
    int next() {
        if (position_ == length_) {
            fill();
            if (length_ == 0) return -1;
        }
        return buffer_[position_++];
    }

  private:
    // A FIFO, a device or a socket named as the settings file could block the open or the reads,
    // or never end: anything but a regular file (after links) counts as a file that cannot be
    // read. O_NONBLOCK keeps the open itself from waiting for a FIFO's writer.
    static int openRegularFile(const char* path) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return -1;
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return fd;
        ::close(fd);
        return -1;
    }

    void fill() {
        if (fd_ < 0) {
            length_ = 0;
            return;
        }
        ssize_t got = 0;
        do {
            got = ::read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        length_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        position_ = 0;
    }

    int fd_ = -1;
    unsigned char buffer_[4096];
    std::size_t position_ = 0;
    std::size_t length_ = 0;
};

DWORD copyDefault(LPCSTR defaultText, LPSTR out, DWORD size) {
    const char* text = defaultText ? defaultText : "";
    std::size_t length = std::strlen(text);
    // Like Windows, drop trailing spaces of the default, but never its first character.
    while (length > 1 && text[length - 1] == ' ') --length;
    const std::size_t copied = std::min<std::size_t>(length, size - 1);
    std::memcpy(out, text, copied);
    out[copied] = '\0';
    return static_cast<DWORD>(copied);
}

}  // namespace

extern "C" DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR out,
                                          DWORD size, LPCSTR path) {
    if (out == nullptr || size == 0) return 0;
    // Listing all sections or all keys (a null section or key) is not needed here.
    if (section != nullptr && key != nullptr && path != nullptr) {
        FileBytes file(path);
        if (file.isOpen()) {
            profile::Characters<FileBytes> characters(file);
            profile::ValueText value(out, size);
            profile::NoLayout layout;
            if (profile::scanForKey(characters, section, key, value, layout)) {
                return static_cast<DWORD>(value.finish());
            }
        }
    }
    return copyDefault(defaultText, out, size);
}
