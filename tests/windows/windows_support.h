// Helpers of the Windows tests: scratch folders, the probe program, and
// child events collected to their end.
#pragma once
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "windowshell/child_process.h"
#include "windowshell/platform.h"
#include "windowshell/windows/win32.h"

namespace windows_support {

namespace fs = std::filesystem;
using ws::win32::narrow;
using ws::win32::wide;

inline std::string utf8(const fs::path& p) { return narrow(p.wstring()); }

// A new folder under the user's temporary folder, removed with its contents.
class Scratch {
 public:
  Scratch() {
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    auto made = ws::platform::make_temp_folder(narrow(temp));
    if (!made) throw std::runtime_error(made.error());
    path_ = fs::path(wide(*made));
  }
  ~Scratch() {
    // What a test started may still hold a file here for a moment.
    for (int i = 0; i < 50; ++i) {
      std::error_code ec;
      fs::remove_all(path_, ec);
      if (!ec) return;
      Sleep(100);
    }
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The probe beside the test program.
inline std::string probe_path() {
  return utf8(fs::path(wide(ws::platform::executable_path())).parent_path() / L"windows_probe.exe");
}

// A started probe: its process, waited for on request.
class Started {
 public:
  explicit Started(PROCESS_INFORMATION pi) : process_(pi.hProcess) { CloseHandle(pi.hThread); }
  // The exit code, or -1 when it has not ended within `timeout`.
  long wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
  }
  ~Started() {
    if (process_ && WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) TerminateProcess(process_.get(), 1);
  }

 private:
  ws::win32::Handle process_;
};

// Starts the probe in `mode` with `args` after the program name, the test's
// environment plus `env`, from `folder` when given.
inline std::unique_ptr<Started> start_probe(const std::string& mode, const std::vector<std::string>& args,
                                            std::map<std::string, std::string> env = {},
                                            const fs::path& folder = {}) {
  env["VANTEL_PROBE"] = mode;
  std::wstring block;
  if (wchar_t* own = GetEnvironmentStringsW()) {
    for (const wchar_t* e = own; *e; e += wcslen(e) + 1) {
      std::string entry = narrow(e);
      std::string name = entry.substr(0, entry.find('=', 1));
      if (!env.count(name)) block += std::wstring(e) + L'\0';
    }
    FreeEnvironmentStringsW(own);
  }
  for (const auto& [name, value] : env) block += wide(name + "=" + value) + L'\0';
  block += L'\0';
  std::wstring line = L"\"" + wide(probe_path()) + L"\"";
  for (const auto& a : args) line += L" \"" + wide(a) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, block.data(),
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    throw std::runtime_error("cannot start the probe: " + ws::win32::last_error());
  return std::make_unique<Started>(pi);
}

// Polls `ready` until it holds or `timeout` passes.
template <class F>
bool eventually(F ready, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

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

// The same, or nothing when the stream has not ended within `limit` (it is
// then left to a thread of its own).
inline std::optional<std::vector<ws::ChildEvent>> collect_within(ws::ChildEventStream stream,
                                                                 std::chrono::milliseconds limit) {
  auto shared = std::make_shared<ws::ChildEventStream>(std::move(stream));
  auto done = std::make_shared<std::promise<std::vector<ws::ChildEvent>>>();
  auto events = done->get_future();
  std::thread([shared, done] { done->set_value(collect(std::move(*shared))); }).detach();
  if (events.wait_for(limit) != std::future_status::ready) return std::nullopt;
  return events.get();
}

}  // namespace windows_support
