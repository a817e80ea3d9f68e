// The facility's requests block while they wait on the network (libcurl's
// easy interface). They run on a thread of their own so that a slow or
// silent host never holds one of the runtime's few worker threads.
#pragma once
#include <asio/async_result.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

namespace vantel {

template <class R>
asio::awaitable<R> off_runtime(std::function<R()> fn) {
  auto ex = co_await asio::this_coro::executor;
  // The initiation is a named local, not a temporary in the co_await
  // expression: GCC 12 destroys such temporaries twice.
  auto initiation = [fn = std::move(fn), ex](auto handler) mutable {
    // The guard keeps the executor's owner running until the answer is back.
    std::thread([fn = std::move(fn), ex, guard = asio::make_work_guard(ex), handler = std::move(handler)]() mutable {
      std::optional<R> result;
      std::exception_ptr failure;
      try {
        result.emplace(fn());
      } catch (...) {
        failure = std::current_exception();
      }
      asio::post(ex, [handler = std::move(handler), failure, result = std::move(result)]() mutable {
        std::move(handler)(failure, std::move(result));
      });
    }).detach();
  };
  // An exception of `fn` is thrown again here, in the awaiting coroutine.
  std::optional<R> result =
      co_await asio::async_initiate<const asio::use_awaitable_t<>, void(std::exception_ptr, std::optional<R>)>(
          std::move(initiation), asio::use_awaitable);
  co_return std::move(*result);
}

}  // namespace vantel
