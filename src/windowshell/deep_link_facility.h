// The program's URL schemes and the links it was started with. All of it is
// here but the entry that makes the system start the program for a scheme,
// which is the platform's (platform::register_scheme_handler).
#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "facility.h"

namespace ws {

inline constexpr const char* kDeepLinkEvent = "deep-link://new-url";

// One value of the per-user registry that makes the system start the program for a scheme.
struct RegistryValue {
  std::string key;   // under HKEY_CURRENT_USER
  std::string name;  // empty for the key's default value
  std::string data;
};
std::vector<RegistryValue> scheme_registry_values(const std::string& scheme, const std::string& identifier,
                                                  std::string executable);

// The desktop entry that declares the program the handler of `scheme`.
std::string scheme_desktop_entry(const std::string& scheme, const std::string& product_name,
                                 const std::string& executable);

// True for texts usable as a scheme name: a letter, then letters, digits, "+", "-", ".".
bool is_scheme_name(const std::string& scheme);

class DeepLinkFacility : public Facility {
 public:
  using Arguments = std::function<std::vector<std::string>()>;
  // `arguments` gives this start's command line, program name first; the
  // default reads the process's own.
  explicit DeepLinkFacility(Arguments arguments = {});

  std::string name() const override { return "deep-link"; }
  Status initialize(App& app) override;

  // One start's arguments: with exactly one argument after the program name
  // that parses as a URL of a configured scheme, it becomes the current link
  // and goes out as "deep-link://new-url".
  void handle_command_line(App& app, const std::vector<std::string>& args);

  std::optional<std::vector<std::string>> current() const;
  const std::vector<std::string>& schemes() const { return schemes_; }

  // Makes the system start this program for links of `scheme` (per user);
  // the scheme is taken in lower case and must be a valid scheme name.
  Status register_scheme(App& app, const std::string& scheme);

 private:
  Arguments arguments_;
  std::vector<std::string> schemes_;
  mutable std::mutex mutex_;
  std::optional<std::vector<std::string>> current_;
};

}  // namespace ws
