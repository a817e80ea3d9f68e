/*
 * Flushes by hand because std::_Exit skips atexit handlers and static destructors and need not
 * flush buffered streams.
 */
#include "process_exit.h"

#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace ws {

void exit_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

void fail(std::string_view line, int code) {
  err_line(line);
  exit_process(code);
}

}  // namespace ws
