/*
 * Gathers the built-in configuration, package identity, icon, compressed UI files and permissions
 * into one fresh context per call. The development URL is checked first, so a bad one throws
 * before any of the context is filled in.
 */
#include "build_app_context.h"

#include <stdexcept>

#include "app_configuration.h"
#include "windowshell/url.h"
#include "main_window_permissions.h"

namespace vantel::config {

ws::AppContext build_app_context(const AssetTable& table) {
  AppConfiguration conf = app_configuration();
  PackageIdentity identity = package_identity();
  auto dev_url = ws::parse_url(conf.dev_url);
  // The scheme must match exactly, so an https URL is refused like text that does not parse.
  if (!dev_url || dev_url->scheme != "http") throw std::runtime_error("development URL is not an http URL");

  ws::AppContext ctx;
  ctx.product_name = conf.product_name;
  ctx.version = identity.version;
  ctx.identifier = conf.identifier;
  ctx.dev_url = conf.dev_url;
  ctx.csp = conf.csp;
  ctx.csp_exempt_directives = conf.csp_exempt_directives;
  ctx.default_icon = default_window_icon();
  // The digests become owned strings, while the entries stay a view whose storage must outlive the
  // context.
  std::vector<ScriptDigest> digests(table.script_digests.begin(), table.script_digests.end());
  ctx.assets = std::make_shared<EmbeddedAssets>(table.entries, std::move(digests));
  ctx.plugins = {{"deep-link", conf.deep_link}, {"updater", conf.updater}};
  ctx.permissions = std::make_shared<ws::PermissionSet>(main_window_permissions());
  return ctx;
}

}  // namespace vantel::config
