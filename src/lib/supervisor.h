// Watches vantel-backend: copies its output to the console, keeps its last
// error lines, restarts it twice and tells the UI through "sidecar-status".
#pragma once
#include <asio/awaitable.hpp>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "backend_launch.h"
#include "windowshell/app.h"
#include "windowshell/child_process.h"
#include "windowshell/console.h"
#include "windowshell/sleeper.h"

namespace vantel {

inline constexpr std::uint32_t kMaxBackendAttempts = 3;
inline constexpr std::size_t kKeptErrorLines = 20;

// The console side of one backend's events, and the ring of its error lines.
// Lines are gathered and go out at `flush`, in one write per stream.
class BackendRelay {
 public:
  explicit BackendRelay(ws::Console& console) : console_(console) {}
  void output_line(std::string_view bytes);
  void error_line(std::string_view bytes);
  void terminated(const ws::Terminated& t);
  void flush();
  std::vector<std::string> kept_lines() const { return {kept_.begin(), kept_.end()}; }
  void clear_kept() { kept_.clear(); }

 private:
  ws::Console& console_;
  std::string out_, err_;
  std::deque<std::string> kept_;
};

// Copies `events` to the console until the stream ends. What the lines of one
// hand-over make goes out before the stream is waited on again, so nothing
// sits in the relay while the backend is quiet.
asio::awaitable<void> relay_until_end(BackendRelay& relay, ws::ChildEventStream& events);

// One line: "code: 1, signal: none".
std::string describe_termination(const ws::Terminated& t);

// The payload of "sidecar-status".
nlohmann::json sidecar_status(std::string_view phase, std::uint32_t attempts, const std::vector<std::string>& logs);

struct SupervisorOptions {
  ws::Sleeper* sleeper = nullptr;  // real timers when empty
  ws::Console* console = nullptr;      // the process's own console when empty
  BackendLocator locate;           // beside the executable when empty
};

// Runs until it gives up at the backend's third end.
asio::awaitable<void> supervise_backend(ws::App& app, std::string data_dir, ws::ChildEventStream events,
                                        SupervisorOptions options = {});

}  // namespace vantel
