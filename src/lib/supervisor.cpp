#include "supervisor.h"

#include "shell_state.h"
#include "ui_names.h"
#include "windowshell/utf8.h"

namespace vantel {

namespace {
constexpr std::string_view kPrefix = "[backend] ";

// A piece of an over-long line, or a last line without its terminator, ends
// its console line all the same: the next prefix, or the shell's next line,
// starts a line of its own.
void end_console_line(std::string& text) {
  if (text.back() != '\n' && text.back() != '\r') text += '\n';
}

}  // namespace

void BackendRelay::output_line(std::string_view bytes) {
  out_.append(kPrefix);
  ws::append_utf8_lossy(out_, bytes);
  end_console_line(out_);
}

void BackendRelay::error_line(std::string_view bytes) {
  err_.append(kPrefix);
  const std::size_t start = err_.size();
  ws::append_utf8_lossy(err_, bytes);
  // Kept as received: the failure screen shows the backend's own bytes.
  if (kept_.size() == kKeptErrorLines) kept_.pop_front();
  kept_.emplace_back(err_, start);
  end_console_line(err_);
}

void BackendRelay::flush() {
  if (!err_.empty()) console_.err(err_);
  if (!out_.empty()) console_.out(out_);
  err_.clear();
  out_.clear();
}

void BackendRelay::terminated(const ws::Terminated& t) {
  flush();
  console_.err("[sidecar] terminated: " + describe_termination(t) + "\n");
}

asio::awaitable<void> relay_until_end(BackendRelay& relay, ws::ChildEventStream& events) {
  while (true) {
    if (!events.holds_more()) relay.flush();
    ws::ChildEvent event = co_await events.next();
    if (auto* line = std::get_if<ws::ErrorOutputLine>(&event)) {
      relay.error_line(line->bytes);
    } else if (auto* line = std::get_if<ws::OutputLine>(&event)) {
      relay.output_line(line->bytes);
    } else if (auto* t = std::get_if<ws::Terminated>(&event)) {
      relay.terminated(*t);
    } else if (std::holds_alternative<ws::EndOfStream>(event)) {
      relay.flush();
      co_return;
    }
    // A read failure inside the facility is not the backend's end: ignored.
  }
}

std::string describe_termination(const ws::Terminated& t) {
  auto show = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("none"); };
  return "code: " + show(t.code) + ", signal: " + show(t.signal);
}

nlohmann::json sidecar_status(std::string_view phase, std::uint32_t attempts, const std::vector<std::string>& logs) {
  return {{"phase", phase}, {"attempts", attempts}, {"maxAttempts", kMaxBackendAttempts}, {"logs", logs}};
}

namespace {

// What the ended backend left running (its process group) goes before a
// restart, and when giving up: nothing may keep its port or its pipes.
void end_leftovers(ws::App& app) {
  std::shared_ptr<ws::CommandChild> ended;
  {
    auto& slot = app.state<BackendChild>();
    std::lock_guard lock(slot.mutex);
    ended = slot.child;
  }
  // It reports that the backend itself has ended already: expected here.
  if (ended) (void)ended->kill();
}

}  // namespace

asio::awaitable<void> supervise_backend(ws::App& app, std::string data_dir, ws::ChildEventStream events,
                                        SupervisorOptions options) {
  ws::TimerSleeper timers;
  ws::Sleeper& sleeper = options.sleeper ? *options.sleeper : timers;
  ws::Console& console = options.console ? *options.console : ws::process_console();
  BackendLocator locate = options.locate ? options.locate : BackendLocator(locate_backend);
  BackendRelay relay(console);
  std::uint32_t attempts = 0;

  while (true) {
    co_await relay_until_end(relay, events);
    end_leftovers(app);
    ++attempts;
    if (attempts >= kMaxBackendAttempts) {
      console.err("[sidecar] all " + std::to_string(kMaxBackendAttempts) + " restart attempts exhausted, giving up\n");
      app.emit(kSidecarStatusEvent, sidecar_status("failed", attempts, relay.kept_lines()));
      co_return;
    }
    const std::string n = std::to_string(attempts);
    console.err("[sidecar] crashed, attempt " + n + "/" + std::to_string(kMaxBackendAttempts) +
                " \u2014 restarting in " + n + "s\n");
    app.emit(kSidecarStatusEvent, sidecar_status("restarting", attempts, {}));
    co_await sleeper.sleep(std::chrono::seconds(attempts));

    auto program = locate();
    auto started = program ? start_backend(app, *program, data_dir) : ws::Result<ws::SpawnedChild>(ws::error(program.error()));
    if (!started) {
      // The ended stream stays current, so the next wait sees its end at once.
      console.err("[sidecar] restart spawn failed: " + started.error() + "\n");
      continue;
    }
    auto& slot = app.state<BackendChild>();
    {
      std::lock_guard lock(slot.mutex);
      slot.child = started->child;
    }
    events = std::move(started->events);
    relay.clear_kept();
    app.emit(kSidecarStatusEvent, sidecar_status("running", attempts, {}));
  }
}

}  // namespace vantel
