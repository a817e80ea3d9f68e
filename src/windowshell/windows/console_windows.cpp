// The console on Windows: the process's standard handles, one text at a
// time in as few writes as the handle takes.
#include <iostream>
#include <mutex>

#include "../console.h"
#include "win32.h"

namespace ws {
namespace {

class HandleConsole : public Console {
 public:
  void out(std::string_view text) override { write_all(STD_OUTPUT_HANDLE, text); }
  void err(std::string_view text) override { write_all(STD_ERROR_HANDLE, text); }

 private:
  void write_all(DWORD which, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (which == STD_OUTPUT_HANDLE) std::cout.flush();
    HANDLE h = GetStdHandle(which);
    if (!h || h == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
      DWORD n = 0;
      if (!WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) || n == 0) return;
      text.remove_prefix(n);
    }
  }
  std::mutex mutex_;
};

}  // namespace

Console& process_console() {
  static HandleConsole console;
  return console;
}

}  // namespace ws
