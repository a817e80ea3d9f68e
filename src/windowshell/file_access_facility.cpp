#include "file_access_facility.h"

#include <cstdlib>

#include "platform.h"
#include "utf8.h"

namespace ws {

Status FileAccessFacility::initialize(App&) {
  if (vars_.home.empty())
    if (auto home = platform::home_folder(::getenv)) vars_.home = home->string();
  if (vars_.appdata.empty())
    if (auto data = platform::user_data_folder(::getenv)) vars_.appdata = data->string();
  real_vars_ = {real_path(vars_.home), real_path(vars_.appdata)};
  return {};
}

Result<std::string> FileAccessFacility::read_text_file(const std::string& path,
                                                       const std::vector<PathScope>& scopes) const {
  WS_TRY_ASSIGN(const auto bytes, read_file(path, scopes));
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace ws

namespace ws {

namespace {
// Readers a page may hold open at once: each keeps a whole file in memory.
constexpr std::size_t kMaxOpenLines = 16;
}  // namespace

Result<std::uint64_t> FileAccessFacility::open_lines(const std::string& path, const std::vector<PathScope>& scopes) {
  WS_TRY_ASSIGN(auto text, read_text_file(path, scopes));
  std::lock_guard lock(lines_mutex_);
  if (lines_.size() >= kMaxOpenLines) return error("too many files open for reading by lines");
  const std::uint64_t id = next_lines_id_++;
  lines_[id] = Lines{std::move(text), 0};
  return id;
}

Result<std::optional<std::string>> FileAccessFacility::next_line(std::uint64_t id) {
  std::lock_guard lock(lines_mutex_);
  auto it = lines_.find(id);
  if (it == lines_.end()) return error("no open file with resource id " + std::to_string(id));
  Lines& l = it->second;
  if (l.at >= l.text.size()) {
    lines_.erase(it);
    return std::optional<std::string>{};
  }
  std::size_t end = l.text.find('\n', l.at);
  if (end == std::string::npos) end = l.text.size();
  std::string line = l.text.substr(l.at, end - l.at);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  l.at = end + 1;
  return std::optional<std::string>(std::move(line));
}

Status FileAccessFacility::close_resource(std::uint64_t id) {
  std::lock_guard lock(lines_mutex_);
  if (lines_.erase(id) == 0) return error("no open file with resource id " + std::to_string(id));
  return {};
}

}  // namespace ws
