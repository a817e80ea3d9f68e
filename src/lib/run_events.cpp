#include "run_events.h"

namespace vantel {

// With no window and no backend yet, every event takes its default course.
void on_run_event(ws::App&, ws::RunEvent&) {}
void on_second_instance(ws::App&, const std::vector<std::string>&, const std::string&) {}

}  // namespace vantel
