// How the shell starts vantel-backend: the program beside its own executable,
// no arguments, the shell's environment plus the backend's three variables.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "windowshell/app.h"
#include "windowshell/child_process.h"

namespace vantel {

inline constexpr const char* kBackendProgram = "vantel-backend";

// The backend's path, worked out afresh on each start.
using BackendLocator = std::function<ws::Result<std::filesystem::path>()>;

// vantel-backend in the folder of the running executable.
ws::Result<std::filesystem::path> locate_backend();

ws::Command backend_command(const std::filesystem::path& program, const std::string& data_dir);

// Starts the backend through the app's child-process facility.
ws::Result<ws::SpawnedChild> start_backend(ws::App& app, const std::filesystem::path& program,
                                           const std::string& data_dir);

}  // namespace vantel
