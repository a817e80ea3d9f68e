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
  auto bytes = read_file(path, scopes);
  if (!bytes) return error(bytes.error());
  return utf8_lossy(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace ws
