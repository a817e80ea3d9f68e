// Doubles that record what the shell's logic does: console lines and waits.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "windowshell/console.h"
#include "windowshell/sleeper.h"

namespace testing_support {

class RecordingConsole : public ws::Console {
 public:
  void out(std::string_view text) override {
    std::lock_guard lock(mutex_);
    out_ += text;
  }
  void err(std::string_view text) override {
    std::lock_guard lock(mutex_);
    err_ += text;
    err_writes_.emplace_back(text);
  }
  std::string out_text() {
    std::lock_guard lock(mutex_);
    return out_;
  }
  std::string err_text() {
    std::lock_guard lock(mutex_);
    return err_;
  }
  // Each write to standard error, in order.
  std::vector<std::string> err_writes() {
    std::lock_guard lock(mutex_);
    return err_writes_;
  }

 private:
  std::mutex mutex_;
  std::string out_, err_;
  std::vector<std::string> err_writes_;
};

// Returns at once and keeps the lengths asked for.
class RecordingSleeper : public ws::Sleeper {
 public:
  asio::awaitable<void> sleep(std::chrono::milliseconds duration) override {
    {
      std::lock_guard lock(mutex_);
      waits_.push_back(duration);
    }
    co_return;
  }
  std::vector<std::chrono::milliseconds> waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::chrono::milliseconds> waits_;
};

}  // namespace testing_support
