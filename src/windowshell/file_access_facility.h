// Reading files for the UI, within the permitted scopes.
#pragma once
#include "facility.h"

namespace ws {

class FileAccessFacility : public Facility {
 public:
  std::string name() const override { return "fs"; }
  Status initialize(App&) override { return {}; }
};

}  // namespace ws
