// This process's own command line and executable.
#pragma once
#include <string>
#include <vector>

namespace ws {

// The arguments as the program was started with them, program name first.
std::vector<std::string> process_arguments();
// The current directory; empty when it cannot be read.
std::string current_directory();
// Absolute path of the running executable; empty when it cannot be found.
std::string executable_path();

}  // namespace ws
