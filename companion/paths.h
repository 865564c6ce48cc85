// Paths as the tools handle them: spelt in UTF-8 for a person and for the stores' files, compared
// as the file system compares them, and file names looked up as Windows looks them up, without
// regard to the case of ASCII letters. Every part of the library takes these from here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace companion {

// A path from UTF-8 text, as the stores write them, and back: the text the reports show.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string pathText(const std::filesystem::path& path);

// A path from a name as the system's narrow calls take it (the checker's FILE, from argv): on
// Windows the name converted from the ANSI code page, so that it names the file those calls
// open (a narrow string made into a path otherwise goes through the C runtime's conversion,
// which takes each byte for the Latin-1 letter of that number); elsewhere the bytes, which are
// the name.
std::filesystem::path pathFromCodePage(std::string_view narrow);

// The other way: a path's name for the narrow (A) calls, as a program of the system's ANSI code
// page spells it; none when a letter of it has no place in that code page, as no narrow name can
// then open the file. Elsewhere the bytes. (path::string() would go through the C runtime's
// conversion, which knows only Latin-1: Ł, € or Cyrillic letters fail there.)
std::optional<std::string> codePageName(const std::filesystem::path& path);

// Whether two paths name the same file or folder, however spelt; false when either cannot be
// looked at.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether a name as the file system holds it (UTF-16 on Windows) is `lowerAscii`, with the case
// of ASCII letters ignored. The name is never converted, so no name can fail to convert.
bool isFileName(const std::filesystem::path::string_type& name, std::string_view lowerAscii);

// The regular file in `folder` whose name is `lowerAscii` in any case, as the folder spells it.
std::optional<std::filesystem::path> entryNamed(const std::filesystem::path& folder,
                                                std::string_view lowerAscii);

// Whether the folder holds RDR2.exe, in any case of its name.
bool holdsGame(const std::filesystem::path& folder);

}  // namespace companion
