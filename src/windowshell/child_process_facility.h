// Starting child programs and opening URLs and files with their default programs.
#pragma once
#include "child_process.h"
#include "facility.h"

namespace ws {

class ChildProcessFacility : public Facility {
 public:
  std::string name() const override { return "shell"; }
  Status initialize(App& app) override;

  Result<SpawnedChild> spawn(const Command& command) { return spawn_child(command); }
};

}  // namespace ws
