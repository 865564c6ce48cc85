#include "companion/watch.h"

#include <ctime>
#include <fstream>
#include <system_error>

namespace companion {

FileSnapshot snapshotOf(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    FileSnapshot snapshot;
    std::error_code error;
    // Only a regular file is opened: a FIFO or a device named as the settings file could block.
    if (!fs::is_regular_file(fs::status(path, error)) || error) return snapshot;
    snapshot.size = fs::file_size(path, error);
    if (error) return snapshot;
    snapshot.time = fs::last_write_time(path, error);
    if (error) return snapshot;
    snapshot.regularFile = true;
    std::ifstream in(path, std::ios::binary);
    snapshot.bytes.resize(kSnapshotBytes);
    in.read(snapshot.bytes.data(), static_cast<std::streamsize>(snapshot.bytes.size()));
    snapshot.bytes.resize(static_cast<std::size_t>(in.gcount()));
    return snapshot;
}

void watchFile(WatchPort& port, FileSnapshot seen, bool json, const std::string& shownPath) {
    while (!port.waitForStop()) {
        FileSnapshot now = port.look();
        if (now == seen) continue;
        seen = std::move(now);
        if (!json) port.show("\n--- " + port.timeOfDay() + "  " + shownPath + " changed ---\n");
        port.show(port.report());
    }
}

std::string localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

}  // namespace companion
