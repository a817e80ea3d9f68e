// Shared libraries opened by name at run time (dlopen).
#include <dlfcn.h>

#include "../system_library.h"

namespace ws::platform {
namespace {

class PosixLibrary : public Library {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  ~PosixLibrary() override { dlclose(handle_); }
  void* function(const char* name) const override { return dlsym(handle_, name); }

 private:
  void* handle_;
};

}  // namespace

Result<std::unique_ptr<Library>> open_library(const std::string& file) {
  // Its own symbols stay its own: nothing of the program binds to them by accident.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return error("cannot load " + file + ": " + (why ? why : "unknown error"));
  }
  return std::unique_ptr<Library>(new PosixLibrary(handle));
}

}  // namespace ws::platform
