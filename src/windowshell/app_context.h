// What the window shell is built from: the program's fixed configuration.
#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "assets.h"
#include "permissions.h"
#include "semver.h"

namespace ws {

// The window shell's own version, apart from the program's.
inline constexpr const char* kWindowShellVersion = "1.0.0";

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
  // In place of `rgba`: the image as the bytes of a PNG file of
  // width x height, living as long as the program (embedded in it). The
  // platform decodes it once, however often it is used.
  std::span<const std::uint8_t> png;
};

struct AppContext {
  std::string product_name;
  SemVer version;
  std::string identifier;
  std::string dev_url;
  std::string csp;
  std::vector<std::string> csp_exempt_directives;  // never changed when pages are served
  Image default_icon;
  std::shared_ptr<const AssetSource> assets;
  nlohmann::json plugins;  // settings by facility name ("deep-link", "updater")
  std::shared_ptr<const PermissionSet> permissions;  // none: every facility command is refused
};

}  // namespace ws
