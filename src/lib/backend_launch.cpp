/*
 * Works out where the backend program lies, describes how to run it and spawns it. The path is
 * only computed from the shell's own location; whether a file exists there is not tested here.
 * Failures come back as error results, leaving the caller to decide whether to stop or try again.
 */
#include "backend_launch.h"

#include "build_settings.h"
#include "windowshell/child_process_facility.h"
#include "windowshell/platform.h"

namespace vantel {

ws::Result<std::filesystem::path> locate_backend() {
  std::filesystem::path self = ws::platform::executable_path();
  if (self.empty()) return ws::error("cannot find the shell's own executable");
  if (!self.has_parent_path()) return ws::error("the shell's executable has no folder: " + self.string());
  return self.parent_path() / ws::platform::program_file_name(kBackendProgram);
}

ws::Command backend_command(const std::filesystem::path& program, const std::string& data_dir) {
  ws::Command c;
  c.program = program.string();
  // Both ports are fixed at build time; only DATA_DIR varies between calls.
  c.env = {{"DATA_DIR", data_dir}, {"PORT", VANTEL_BACKEND_PORT}, {"HTTPS_PORT", VANTEL_BACKEND_HTTPS_PORT}};
  return c;
}

ws::Result<ws::SpawnedChild> start_backend(ws::App& app, const std::filesystem::path& program,
                                           const std::string& data_dir) {
  auto* facility = app.facility<ws::ChildProcessFacility>();
  if (!facility) return ws::error("no child-process facility is registered");
  return facility->spawn(backend_command(program, data_dir));
}

}  // namespace vantel
