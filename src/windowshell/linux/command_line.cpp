/*
 * Asks the kernel about the running process, through /proc and getcwd, so no caller has to pass
 * argv down.
 */
#include "command_line.h"

#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace ws {

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    auto nul = all.find('\0', start);
    // A NUL ends each argument, so "a\0\0b\0" gives "a", "" and "b"; without a final NUL the rest
    // is the last argument.
    if (nul == std::string::npos) nul = all.size();
    args.push_back(all.substr(start, nul - start));
    start = nul + 1;
  }
  return args;
}

std::string current_directory() {
  std::unique_ptr<char, decltype(&free)> cwd(getcwd(nullptr, 0), &free);
  return cwd ? std::string(cwd.get()) : std::string();
}

std::string executable_path() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so the string is built from the length n.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace ws
