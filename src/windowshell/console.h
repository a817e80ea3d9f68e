// The shell's console lines on standard output and error. Each text goes out
// whole, so lines written from several threads never mix; a text that cannot
// be delivered (no console, a closed pipe) is dropped without an error.
#pragma once
#include <string_view>

namespace ws {

class Console {
 public:
  virtual ~Console() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

// The process's own standard output and error (the platform's streams).
Console& process_console();

// `line` and a line break, on the process's console.
void out_line(std::string_view line);
void err_line(std::string_view line);

}  // namespace ws
