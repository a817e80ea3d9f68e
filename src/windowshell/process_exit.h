// Ending the process from anywhere: streams are flushed, nothing else runs,
// so worker threads still busy cannot crash the way out.
#pragma once
#include <string_view>

namespace ws {

[[noreturn]] void exit_process(int code);
// Writes `line` and a line break to standard error, then exits with `code`.
[[noreturn]] void fail(std::string_view line, int code = 101);

}  // namespace ws
