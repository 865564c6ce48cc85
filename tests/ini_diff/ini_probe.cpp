// Prints what the profile-string lookup returns for each INI file named on the command line,
// for the keys, defaults and buffer sizes the plug-in uses (and a few smaller sizes and a key
// that is never there). Built natively against our lookup and for Windows against the system's,
// so that the two outputs can be compared line by line.
//
// Each file is copied to .\Dwindler.ini first, so both builds read the path the plug-in reads.
// The argument "--missing" stands for no file at all.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "settings.h"
#include "windows_api.h"

namespace {

bool copyToSettingsFile(const char* source) {
    std::remove("Dwindler.ini");
    if (std::strcmp(source, "--missing") == 0) return true;
    std::FILE* in = std::fopen(source, "rb");
    if (!in) return false;
    std::FILE* out = std::fopen("Dwindler.ini", "wb");
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, got, out);
    std::fclose(in);
    std::fclose(out);
    return true;
}

const char* baseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

struct Lookup {
    const char* defaultText;
    DWORD size;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> keys = {kEnabledKey};
    for (const ScaleKey& scale : kScaleKeys) keys.push_back(scale.key);
    keys.push_back("NotThere");
    const Lookup lookups[] = {
        {"TRUE", kEnabledBufferSize}, {"", kScaleBufferSize}, {"TRUE", 3}, {"", 2}};
    static char text[2048];
    for (int i = 1; i < argc; ++i) {
        if (!copyToSettingsFile(argv[i])) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        for (const char* key : keys) {
            for (const Lookup& lookup : lookups) {
                std::memset(text, 0x7F, sizeof text);
                const DWORD count =
                    GetPrivateProfileStringA(kSettingsSection, key, lookup.defaultText, text,
                                             lookup.size, ".\\Dwindler.ini");
                std::printf("%s %s \"%s\" %u: %u ", baseName(argv[i]), key, lookup.defaultText,
                            static_cast<unsigned>(lookup.size), static_cast<unsigned>(count));
                // The text up to and including its terminator, so a missing one shows.
                for (DWORD c = 0; c <= count && c < lookup.size; ++c) {
                    std::printf("%02x", static_cast<unsigned char>(text[c]));
                }
                std::printf("\n");
            }
        }
    }
    std::remove("Dwindler.ini");
    return 0;
}
