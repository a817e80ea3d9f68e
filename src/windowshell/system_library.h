// Opening a shared library of the system while the program runs: part of
// what a platform gives (platform.h includes it), on its own so that
// library_functions.h needs nothing else of the platform.
#pragma once
#include <memory>
#include <string>

#include "result.h"

namespace ws::platform {

// A shared library of the system, opened while the program runs rather than
// loaded with it (see library_functions.h).
class Library {
 public:
  virtual ~Library() = default;
  // The function `name` of the library; null when it has none.
  virtual void* function(const char* name) const = 0;
};
// Opens the library `file` (its file name, "libcurl.so.4", looked up where the
// system looks for a program's libraries). The system's reason when it cannot.
Result<std::unique_ptr<Library>> open_library(const std::string& file);

}  // namespace ws::platform
