// Starting child programs and opening URLs and files with their default programs.
#pragma once
#include "facility.h"

namespace ws {

class ChildProcessFacility : public Facility {
 public:
  std::string name() const override { return "shell"; }
  Status initialize(App&) override { return {}; }
};

}  // namespace ws
