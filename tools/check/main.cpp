// dwindler-check: tells what the plug-in makes of a settings file, and why.
//
//   dwindler-check [--json] [FILE]
//
// Reads Dwindler.ini in the current folder, or FILE. Exit status: 0 when the plug-in uses the
// values in the file, 1 when it falls back to its fallback set, 2 on a usage error or a FILE that
// cannot be read (a missing FILE, a folder, a FIFO or a device, or one it may not open).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/check/file_access.h"
#include "tools/check/report_output.h"
#include "tools/check/settings_report.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] = "usage: dwindler-check [--json] [FILE]\n";

// The lookup searches the Windows folder for a bare file name, so a name without a folder gets
// the current folder's ".\" in front, as the plug-in's own path has.
std::string lookupPath(const std::string& path) {
    if (path.find_first_of("/\\:") != std::string::npos) return path;
    return ".\\" + path;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the same bytes as the native build prints
#endif
    bool json = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (argv[i][0] == '-' || file) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            file = argv[i];
        }
    }
    const std::string shown = file ? file : "Dwindler.ini";
    // A missing Dwindler.ini in the current folder is a finding of the report; anything else
    // that cannot be read is an error.
    if (const auto reason = check::unreadableReason(shown);
        reason && (file || std::filesystem::exists(std::filesystem::symlink_status(shown)))) {
        std::fprintf(stderr, "dwindler-check: cannot read %s: %s\n", shown.c_str(),
                     reason->c_str());
        return 2;
    }

    const check::SettingsReport report = file
                                             ? check::checkSettings(lookupPath(file).c_str(), shown)
                                             : check::checkSettings(kSettingsPath, shown);
    const std::string output = json ? check::reportAsJson(report) : check::reportAsText(report);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return report.fallback ? 1 : 0;
}
