// A stand-in RDR2.exe for the checker's look into the running game: it loads the DLLs named on
// its command line, as an .asi loader would (Dwindler.asi among them, which registers its script
// with the stand-in host), says so in "game-ready.txt" in the current folder with its process
// id, and then waits until the test ends it.
//   RDR2.exe DLL...
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (!LoadLibraryW(argv[i])) {
            std::fwprintf(stderr, L"RDR2.exe stand-in: cannot load %ls (error %lu)\n", argv[i],
                          GetLastError());
            return 2;
        }
    }
    if (std::FILE* ready = std::fopen("game-ready.txt.part", "w")) {
        std::fprintf(ready, "%lu\n", GetCurrentProcessId());
        std::fclose(ready);
        MoveFileExW(L"game-ready.txt.part", L"game-ready.txt", MOVEFILE_REPLACE_EXISTING);
    }
    for (;;) Sleep(1000);
}
