// The loop's events and later starts of the program.
#pragma once
#include <string>
#include <vector>

#include "windowshell/app.h"

namespace vantel {

void on_run_event(ws::App& app, ws::RunEvent& event);
void on_second_instance(ws::App& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace vantel
