// Reading files for the UI, within the permitted path scopes. Resolving and
// reading are the platform's.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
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
  // Whether something is at `path`; a path outside the scopes is refused, whether it exists or not.
  Result<bool> exists(const std::string& path, const std::vector<PathScope>& scopes) const;
  struct DirEntry {
    std::string name;
    bool is_directory = false, is_file = false, is_symlink = false;
  };
  // The entries of a folder, by name.
  Result<std::vector<DirEntry>> read_dir(const std::string& path, const std::vector<PathScope>& scopes) const;

  // A file's text line by line: `open_lines` reads it and gives out a
  // resource id; `next_line` gives each line without its line break, then
  // none, which also closes the resource; `close_resource` frees it earlier.
  Result<std::uint64_t> open_lines(const std::string& path, const std::vector<PathScope>& scopes);
  Result<std::optional<std::string>> next_line(std::uint64_t id);
  Status close_resource(std::uint64_t id);

  const PathVariables& variables() const { return vars_; }

 private:
  // `path` with every link resolved; `path` itself when it cannot be.
  static std::string real_path(const std::string& path);

  // The real path, or the reason it cannot be had: refused (outside the scopes) or missing.
  struct Located {
    std::string path;  // empty when missing
    int error = 0;     // errno of the failed lookup
  };
  Result<Located> locate(const std::string& path, const std::vector<PathScope>& scopes) const;

  PathVariables vars_;
  PathVariables real_vars_;  // the same folders with their links resolved

  struct Lines {
    std::string text;
    std::size_t at = 0;
  };
  std::mutex lines_mutex_;
  std::map<std::uint64_t, Lines> lines_;
  std::uint64_t next_lines_id_ = 1;
};

}  // namespace ws
