// dwindler-check: tells what the plug-in makes of a settings file, and why.
//
//   dwindler-check [--json] [FILE]
//
// Reads Dwindler.ini in the current folder, or FILE; without FILE it also checks that the
// current folder holds what the plug-in needs to run. Exit status: 0 when the plug-in uses the
// values in the file, 1 when it falls back to its fallback set, 2 on a usage error or a file
// that cannot be read (a missing FILE, a folder, a FIFO or a device, or one it may not open).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/check/console_wait.h"
#include "tools/check/file_access.h"
#include "tools/check/install_check.h"
#include "tools/check/report_output.h"
#include "tools/check/settings_report.h"
#include "version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr char kUsage[] = "usage: dwindler-check [--json] [FILE]\n";

constexpr char kHelp[] =
    "usage: dwindler-check [--json] [FILE]\n"
    "\n"
    "Tells what the Dwindler plug-in makes of its settings file, and why: the %s values it\n"
    "uses, whether they come from the file or from the fallback set, the text read for each key,\n"
    "and a plain-language diagnosis of anything it would misread.\n"
    "\n"
    "Without FILE it reads Dwindler.ini in the current folder, as the plug-in does, and also\n"
    "checks that the folder holds the game, the script host, an .asi loader and Dwindler.asi.\n"
    "Run it in the game folder.\n"
    "\n"
    "Options:\n"
    "  --json      print the report as one JSON object\n"
    "  --version   print the version and exit\n"
    "  --help, -h  print this help and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the plug-in uses the values in the file\n"
    "  1  the plug-in uses its fallback set (no file, or a scale it cannot read)\n"
    "  2  a usage error, or a file that cannot be read (a folder, a FIFO, a device, ...)\n";

// The lookup searches the Windows folder for a bare file name, so a name without a folder gets
// the current folder's ".\" in front, as the plug-in's own path has.
std::string lookupPath(const std::string& path) {
    if (path.find_first_of("/\\:") != std::string::npos) return path;
    return ".\\" + path;
}

int runCheck(bool json, const char* file) {
    const std::string shown = file ? file : "Dwindler.ini";
    // A missing Dwindler.ini in the current folder is a finding of the report; anything else
    // that cannot be read is an error.
    if (const auto reason = check::unreadableReason(shown);
        reason && (file || std::filesystem::exists(std::filesystem::symlink_status(shown)))) {
        std::fprintf(stderr, "dwindler-check: cannot read %s: %s\n", shown.c_str(),
                     reason->c_str());
        return 2;
    }

    check::SettingsReport report = file ? check::checkSettings(lookupPath(file).c_str(), shown)
                                        : check::checkSettings(kSettingsPath, shown);
    if (!file) report.install = check::checkInstall(std::filesystem::current_path());
    const std::string output = json ? check::reportAsJson(report) : check::reportAsText(report);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return report.fallback ? 1 : 0;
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
            std::printf(kHelp, check::keyCountWord());
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("dwindler-check %s\n", kDwindlerVersion);
            return 0;
        } else if (argv[i][0] == '-' || file) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            file = argv[i];
        }
    }

    const int status = runCheck(json, file);
    if (check::shouldWaitBeforeExit(check::consoleFacts(), json)) {
        check::waitForEnter(stdin, stdout);
    }
    return status;
}
