// Child programs started by the shell.
#pragma once

namespace ws {

// The handle of a running child: it can kill the process and owns its pipes.
class CommandChild;

}  // namespace ws
