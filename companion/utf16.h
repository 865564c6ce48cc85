// Text between our UTF-8 and the UTF-16 of Windows' wide-character calls, and from the code page
// of its narrow ones: the one conversion every part of the tools uses. On Windows it is the
// system's own (MultiByteToWideChar and WideCharToMultiByte), so that text reads as every other
// program reads it; elsewhere the same rules in plain C++ (a wchar_t holding one UTF-16 unit), so
// that the rules can be tested on any system. Invalid input is never refused: each bad sequence
// (a stray or cut-short byte, a lone surrogate) becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace companion {

std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

// Narrow text as the system gives it to a program (its argv, a name for the A calls), in UTF-8:
// on Windows each character of the ANSI code page converted; elsewhere the bytes as they are,
// for a name there is bytes, normally UTF-8 already.
std::string utf8FromCodePage(std::string_view narrow);

// The same narrow text in UTF-16, as the file system holds a name: on Windows converted from the
// ANSI code page, as the A calls convert it; elsewhere read as UTF-8.
std::wstring wideFromCodePage(std::string_view narrow);

}  // namespace companion
