// Prints the version resource of each file named on the command line, as Explorer's
// Properties > Details reads it: the fixed file and product versions, then the strings.
#include <windows.h>

#include <cstdio>
#include <vector>

// Stops with status 1 at the first file that has no version resource, so files named after it are
// not read. Without arguments it prints nothing and returns 0.
int main(int argc, char** argv) {
    const char* const names[] = {"FileVersion",     "ProductVersion",   "ProductName",
                                 "FileDescription", "OriginalFilename", "InternalName",
                                 "LegalCopyright"};
    for (int i = 1; i < argc; ++i) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(argv[i], &ignored);
        std::vector<char> info(size);
        if (size == 0 || !GetFileVersionInfoA(argv[i], 0, size, info.data())) {
            std::printf("%s: no version resource\n", argv[i]);
            return 1;
        }
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The query hands back a pointer into `info` rather than a copy, so `fixed`, like `value`
        // below, is valid only while that vector lives.
        if (VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) {
            // Each 32-bit half holds two numbers, the high word first: 0x00010002 prints as 1.2.
            std::printf("Fixed FileVersion=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                        unsigned{LOWORD(fixed->dwFileVersionMS)},
                        unsigned{HIWORD(fixed->dwFileVersionLS)},
                        unsigned{LOWORD(fixed->dwFileVersionLS)});
        }
        for (const char* name : names) {
            char query[64];
            // Only the 040904B0 string table is asked for; strings kept under another language and
            // code page print as "(none)".
            std::snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", name);
            char* value = nullptr;
            const bool found =
                VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&value), &length);
            std::printf("%s=%s\n", name, found ? value : "(none)");
        }
    }
    return 0;
}
