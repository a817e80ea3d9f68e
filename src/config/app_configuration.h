// The program's fixed identity and its dealings with the window shell.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "windowshell/app_context.h"
#include "windowshell/semver.h"

namespace vantel::config {

// The application identifier: the name of the per-user data folder, of the
// single-instance objects and of the credential store's items.
inline constexpr const char* kIdentifier = "com.vantel.app";

struct AppConfiguration {
  // identity
  std::string product_name;
  std::string version;
  std::string identifier;
  // build
  std::string dev_url;
  std::string frontend_dist;
  // bundle
  std::vector<std::string> icon_files;
  std::vector<std::string> external_bins;
  // security
  std::string csp;
  std::vector<std::string> csp_exempt_directives;
  // plugins
  nlohmann::json deep_link;
  nlohmann::json updater;
};

struct PackageIdentity {
  std::string name;
  ws::SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;  // lower-case name
};

AppConfiguration app_configuration();
PackageIdentity package_identity();
std::string content_security_policy();
// The icon of any window without one of its own: 32 x 32 RGBA.
ws::Image default_window_icon();

// The User-Agent of the updater's requests: "vantel-updater/<version>".
std::string updater_user_agent(const ws::SemVer& version);

// Origin ("scheme://host[:port]") of an absolute URL; the text itself when it has none.
std::string origin_of(const std::string& url);

}  // namespace vantel::config
