#include "fd_console.h"

#include <errno.h>
#include <unistd.h>

#include <iostream>

namespace ws {

void FdConsole::write_all(int fd, std::string_view text) {
  std::lock_guard lock(mutex_);
  // Lines written through the C++ streams elsewhere must come out first.
  if (fd == 1) std::cout.flush();
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

Console& process_console() {
  static FdConsole console;
  return console;
}

}  // namespace ws
