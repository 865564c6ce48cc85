// Command lines as Windows programs read them (CommandLineToArgvW and the C runtime): how to
// write one argument so that it reads back as written, and how one reads back. The settings
// window builds its elevated command with these, and the checker's "the game is elsewhere"
// sentence the command it suggests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace companion {

// `argument` written for a command line, always in quotes (a player copies it, and a folder's
// spaces are then never a question): each quote escaped, the backslashes before a quote doubled,
// and trailing backslashes doubled too, so that they do not escape the closing quote (`D:\`
// becomes `"D:\\"`). UTF-8 in and out: the rules concern ASCII characters only.
std::string quotedArgument(std::string_view argument);

// The arguments of a command line that follow the program's name, read by the same rules.
std::vector<std::string> splitArguments(std::string_view commandLine);

}  // namespace companion
