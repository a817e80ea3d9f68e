// A facility (plugin) of the window shell, initialised in registration order
// when the application is built.
#pragma once
#include <string>

#include "result.h"

namespace ws {

class App;

class Facility {
 public:
  virtual ~Facility() = default;
  virtual std::string name() const = 0;
  // Called once while building, in registration order. An error fails the build.
  virtual Status initialize(App& app) = 0;
};

}  // namespace ws
