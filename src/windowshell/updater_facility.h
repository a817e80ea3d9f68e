// Finding, downloading, verifying and installing updates.
#pragma once
#include "facility.h"

namespace ws {

class UpdaterFacility : public Facility {
 public:
  std::string name() const override { return "updater"; }
  Status initialize(App&) override { return {}; }
};

}  // namespace ws
