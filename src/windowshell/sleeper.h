// Waits of fixed length in background tasks go through this, so tests can
// record them instead of waiting.
#pragma once
#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>

namespace ws {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual asio::awaitable<void> sleep(std::chrono::milliseconds duration) = 0;
};

// Real waits on an asio timer of the calling coroutine's executor.
class TimerSleeper : public Sleeper {
 public:
  asio::awaitable<void> sleep(std::chrono::milliseconds duration) override {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
  }
};

}  // namespace ws
