// The console on file descriptors: each text in as few write(2) calls as the
// pipe takes, one text at a time.
#pragma once
#include <mutex>

#include "../console.h"

namespace ws {

class FdConsole : public Console {
 public:
  FdConsole(int out_fd = 1, int err_fd = 2) : out_(out_fd), err_(err_fd) {}
  void out(std::string_view text) override { write_all(out_, text); }
  void err(std::string_view text) override { write_all(err_, text); }

 private:
  void write_all(int fd, std::string_view text);
  std::mutex mutex_;
  int out_, err_;
};

}  // namespace ws
