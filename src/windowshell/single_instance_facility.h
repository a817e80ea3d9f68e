// Keeps one running copy of the program; a second start hands its arguments to the first.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "facility.h"

namespace ws {

class SingleInstanceFacility : public Facility {
 public:
  // Called on the main thread with a later start's arguments and working folder.
  using Callback = std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;
  explicit SingleInstanceFacility(Callback on_second_instance) : on_second_instance_(std::move(on_second_instance)) {}
  std::string name() const override { return "single-instance"; }
  Status initialize(App&) override { return {}; }

 private:
  Callback on_second_instance_;
};

}  // namespace ws
