// One call of the UI through the script bridge and the means to answer it.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace ws {

// Answers a call once; later answers are dropped, so a handler and a
// time-out racing each other cannot both reach the page.
class Responder {
 public:
  using Sink = std::function<void(bool ok, const nlohmann::json& payload)>;
  explicit Responder(Sink sink) : sink_(std::move(sink)) {}

  void resolve(const nlohmann::json& value) { answer(true, value); }
  void reject(const std::string& error_text) { answer(false, error_text); }
  bool answered() const {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  void answer(bool ok, const nlohmann::json& payload) {
    Sink sink;
    {
      std::lock_guard lock(mutex_);
      if (done_) return;
      done_ = true;
      sink = std::move(sink_);
    }
    if (sink) sink(ok, payload);
  }

  mutable std::mutex mutex_;
  Sink sink_;
  bool done_ = false;
};

struct Invocation {
  std::string command;
  nlohmann::json args;
  std::string window;  // label of the calling window
  std::shared_ptr<Responder> responder;
};

}  // namespace ws
