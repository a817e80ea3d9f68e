// Child programs started by the shell.
#pragma once
#include "result.h"

namespace ws {

// The handle of a running child: it can kill the process and owns its pipes.
// Dropping the handle does not kill the process.
class CommandChild {
 public:
  virtual ~CommandChild() = default;
  virtual Status kill() = 0;
  virtual int pid() const = 0;
};

}  // namespace ws
