// Reading files for the UI, within the permitted path scopes. Resolving and
// reading are the platform's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "facility.h"
#include "permissions.h"

namespace ws {

class FileAccessFacility : public Facility {
 public:
  // Empty variables are taken from the user's environment when initialising.
  explicit FileAccessFacility(PathVariables vars = {}) : vars_(std::move(vars)) {}
  std::string name() const override { return "fs"; }
  Status initialize(App&) override;

  // The file's real path: "~" expanded, normalised and every link resolved,
  // checked against `scopes` only after that, so no ".." or link leads out.
  Result<std::string> resolve(const std::string& path, const std::vector<PathScope>& scopes) const;
  Result<std::vector<std::uint8_t>> read_file(const std::string& path, const std::vector<PathScope>& scopes) const;
  // The file's text, invalid UTF-8 replaced by U+FFFD.
  Result<std::string> read_text_file(const std::string& path, const std::vector<PathScope>& scopes) const;

  const PathVariables& variables() const { return vars_; }

 private:
  // `path` with every link resolved; `path` itself when it cannot be.
  static std::string real_path(const std::string& path);

  PathVariables vars_;
  PathVariables real_vars_;  // the same folders with their links resolved
};

}  // namespace ws
