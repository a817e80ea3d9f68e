// Work on a thread with a stack of its own size: the platform starts the
// thread; what the work throws comes back to the caller.
#include <exception>

#include "platform.h"

namespace ws::platform {

Status run_with_stack(std::size_t stack_size, std::function<void()> fn) {
  struct Job {
    std::function<void()> fn;
    std::exception_ptr failure;
  } job{std::move(fn), nullptr};
  Status started = run_thread_with_stack(
      stack_size,
      [](void* arg) {
        auto* j = static_cast<Job*>(arg);
        try {
          j->fn();
        } catch (...) {
          j->failure = std::current_exception();
        }
      },
      &job);
  if (!started) return started;
  if (job.failure) std::rethrow_exception(job.failure);
  return {};
}

}  // namespace ws::platform
