// Native file pickers and message boxes for the UI.
#pragma once
#include "facility.h"

namespace ws {

class DialogFacility : public Facility {
 public:
  std::string name() const override { return "dialog"; }
  Status initialize(App&) override { return {}; }
};

}  // namespace ws
