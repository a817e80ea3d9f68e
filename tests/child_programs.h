// Small child programs for tests: shell scripts written to a fresh folder.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "windowshell/child_process.h"

namespace testing_support {

class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantel-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

  // An executable /bin/sh script with `body`.
  std::filesystem::path script(const std::string& name, const std::string& body) const {
    auto p = path_ / name;
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    chmod(p.c_str(), 0755);
    return p;
  }

 private:
  std::filesystem::path path_;
};

// Every event of `stream` up to and including its end.
inline std::vector<ws::ChildEvent> collect(ws::ChildEventStream stream) {
  std::vector<ws::ChildEvent> events;
  asio::io_context io;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        while (true) {
          events.push_back(co_await stream.next());
          if (std::holds_alternative<ws::EndOfStream>(events.back())) co_return;
        }
      },
      asio::detached);
  io.run();
  return events;
}

// Every event of `stream`, or nothing when it has not ended within `limit`
// (the stream is then left to a thread of its own).
inline std::optional<std::vector<ws::ChildEvent>> collect_within(ws::ChildEventStream stream,
                                                                 std::chrono::seconds limit) {
  std::packaged_task<std::vector<ws::ChildEvent>()> task(
      [s = std::make_shared<ws::ChildEventStream>(std::move(stream))]() mutable { return collect(std::move(*s)); });
  auto events = task.get_future();
  std::thread(std::move(task)).detach();
  if (events.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return events.get();
}

// Whether the process `pid` has ended (gone, or a zombie nobody reaps yet).
inline bool process_ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field, state;
  if (!(stat >> field)) return true;
  // The command name in parentheses may hold blanks: the state follows its ")".
  std::string rest((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = rest.rfind(')');
  if (close == std::string::npos || close + 2 >= rest.size()) return true;
  return rest[close + 2] == 'Z' || rest[close + 2] == 'X';
}

// Waits up to `limit` for `pid` to end.
inline bool ends_within(int pid, std::chrono::milliseconds limit) {
  for (auto waited = std::chrono::milliseconds(0); waited < limit; waited += std::chrono::milliseconds(20)) {
    if (process_ended(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return process_ended(pid);
}

// The whole text of a file; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
