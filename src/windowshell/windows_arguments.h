// Command lines as Windows programs read them (CommandLineToArgvW rules).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// `arg` as one argument: quoted when it holds blanks or quotes or is empty,
// backslashes before a quote doubled.
std::string quote_windows_argument(std::string_view arg);

// Every argument quoted as above, joined by single spaces.
std::string windows_command_line(const std::vector<std::string>& args);

}  // namespace ws
