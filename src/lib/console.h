// Where the shell's console lines go. Writes that cannot be delivered (no
// console, a closed pipe) are dropped without an error.
#pragma once
#include <string_view>

namespace vantel {

class Console {
 public:
  virtual ~Console() = default;
  virtual void out(std::string_view text) = 0;
  virtual void err(std::string_view text) = 0;
};

// Standard output and error, each text in one unbuffered write.
class FdConsole : public Console {
 public:
  FdConsole(int out_fd = 1, int err_fd = 2) : out_(out_fd), err_(err_fd) {}
  void out(std::string_view text) override { write_all(out_, text); }
  void err(std::string_view text) override { write_all(err_, text); }

 private:
  static void write_all(int fd, std::string_view text);
  int out_, err_;
};

Console& process_console();

// Opens /dev/null on whichever of the standard streams is closed, before the
// shell opens anything else: otherwise a display connection or lock file
// would take the number and console lines would be written into it.
void reserve_standard_streams();

}  // namespace vantel
