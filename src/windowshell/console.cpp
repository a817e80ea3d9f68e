/*
 * Joins line and break into one text, so both go out together.
 */
#include "console.h"

#include <string>

namespace ws {

void out_line(std::string_view line) { process_console().out(std::string(line) + "\n"); }
void err_line(std::string_view line) { process_console().err(std::string(line) + "\n"); }

}  // namespace ws
