// Small child programs for tests: shell scripts written to a fresh folder.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <filesystem>
#include <fstream>
#include <string>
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

}  // namespace testing_support
