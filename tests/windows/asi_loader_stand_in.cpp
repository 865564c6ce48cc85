// A stand-in .asi loader, built as dinput8.dll: it loads nothing, but carries the text every .asi
// loader carries, by which the checker's install check knows one.
extern "C" __declspec(dllexport) const char* asiLoaderPattern() { return "*.asi"; }
