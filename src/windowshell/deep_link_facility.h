// The program's URL scheme and the links it was started with.
#pragma once
#include "facility.h"

namespace ws {

class DeepLinkFacility : public Facility {
 public:
  std::string name() const override { return "deep-link"; }
  Status initialize(App&) override { return {}; }
};

}  // namespace ws
