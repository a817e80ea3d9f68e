// The shell's two pieces of shared state. Each access takes the lock, reads
// or replaces the value and lets go at once; the two locks are never nested.
#pragma once
#include <memory>
#include <mutex>

#include "windowshell/child_process.h"

namespace vantel {

struct BackendChild {
  std::mutex mutex;
  std::shared_ptr<ws::CommandChild> child;  // empty until the first start
};

struct ForceQuit {
  std::mutex mutex;
  bool value = false;
};

}  // namespace vantel
