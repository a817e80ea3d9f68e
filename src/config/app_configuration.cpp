/*
 * Turns build settings and fixed texts into the values that describe the program to the window
 * shell. app_configuration gathers them in one record and takes its content security policy from
 * content_security_policy, which reduces the configured service addresses to origins first.
 * package_identity parses the built-in version, and updater_user_agent takes its name from there.
 * The default icon is drawn in memory and needs no file. Nothing here keeps state, so each call
 * builds its result anew.
 */
#include "app_configuration.h"

#include "build_settings.h"
#include "windowshell/origins.h"
#include "windowshell/url.h"

namespace vantel::config {
namespace {

std::string join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  // The separator goes before each part but the first, so an empty list gives an empty text and a
  // single part stands alone.
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
  return out;
}

constexpr const char* kS3 = "https://*.s3.us-east-1.amazonaws.com";

}  // namespace

std::string origin_of(const std::string& url) {
  auto parsed = ws::parse_url(url);
  // A URL can parse and still have an opaque origin, which is written "null" and would be useless
  // as a policy source. Such a URL, like one that does not parse, comes back unchanged.
  return parsed && parsed->origin() != "null" ? parsed->origin() : url;
}

std::string content_security_policy() {
  const std::string asset = ws::kAssetOrigin;
  const std::string marketplace = origin_of(VANTEL_MARKETPLACE_SERVICE_URL);
  const std::string account = origin_of(VANTEL_ACCOUNT_SERVICE_URL);
  const std::string web_host = origin_of(VANTEL_UPDATE_HOST_URL);
  // The port settings are joined to the text as adjacent literals, so they must be defined as
  // quoted strings, not numbers.
  const std::string backend = "localhost:" VANTEL_BACKEND_PORT;
  const std::string backend_tls = "localhost:" VANTEL_BACKEND_HTTPS_PORT;
  struct Directive {
    std::string name;
    std::vector<std::string> sources;
  };
  // A listed directive replaces default-src for its kind of content instead of adding to it, which
  // is why each one repeats 'self'. Kinds not listed, such as frames, fall back to default-src.
  // Scripts may come from 'self' alone, with no inline code.
  const std::vector<Directive> directives = {
      {"default-src", {"'self'", asset, ws::kBridgeScheme, ws::kBridgeOrigin}},
      {"connect-src",
       {"'self'", asset, ws::kBridgeScheme, ws::kBridgeOrigin, "http://" + backend, "ws://" + backend,
        "https://" + backend_tls, "wss://" + backend_tls, marketplace, account, web_host, kS3}},
      {"img-src",
       {"'self'", asset, "data:", "blob:", "http://" + backend, "https://" + backend_tls, kS3,
        "https://*.cloudfront.net", marketplace, "https://lh3.googleusercontent.com",
        "https://static-cdn.jtvnw.net", "https://i.scdn.co", "https://styles.redditmedia.com",
        "https://www.redditstatic.com", "https://i.redd.it", "https://files.kick.com", "https://*.kick.com",
        "https://headicon.trovo.live", "https://*.trovo.live", "https://images.evetech.net",
        "https://avatars.githubusercontent.com"}},
      {"media-src", {"'self'", "http://" + backend, "https://" + backend_tls}},
      {"style-src", {"'self'", "'unsafe-inline'", "https://fonts.googleapis.com"}},
      {"font-src", {"'self'", "https://fonts.gstatic.com"}},
      {"script-src", {"'self'"}},
  };
  std::vector<std::string> parts;
  for (const auto& d : directives) parts.push_back(d.name + " " + join(d.sources, " "));
  return join(parts, "; ");
}

AppConfiguration app_configuration() {
  AppConfiguration c;
  c.product_name = "Vantel";
  c.version = VANTEL_VERSION;
  c.identifier = kIdentifier;
  c.dev_url = "http://localhost:1420/";
  c.frontend_dist = "../dist";
  c.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  c.external_bins = {"binaries/vantel-backend"};
  c.csp = content_security_policy();
  c.csp_exempt_directives = {"style-src"};
  // Braced pairs that begin with a string become JSON object members, and a single braced string
  // becomes an array of one. The empty list is spelled out because empty braces would not give an
  // array.
  c.deep_link = {{"desktop", {{"schemes", {"vantel"}}}}, {"mobile", nlohmann::json::array()}};
  c.updater = {{"endpoints", {std::string(VANTEL_UPDATE_HOST_URL) + "/latest.json"}},
               {"pubkey", VANTEL_UPDATER_PUBLIC_KEY}};
  return c;
}

std::string updater_user_agent(const ws::SemVer& version) {
  // The version text comes from the argument, but package_identity still parses the built-in
  // version, so this can throw as well.
  return package_identity().crate_name + "-updater/" + version.to_string();
}

PackageIdentity package_identity() {
  auto version = ws::parse_semver(VANTEL_VERSION);
  // The version is dereferenced below, so a built-in text that does not parse has to stop here.
  if (!version) throw std::runtime_error("built-in version: " + version.error());
  return PackageIdentity{"Vantel", *version, "Vantel", "Vantel - Remote Control System", "vantel"};
}

ws::Image default_window_icon() {
  // Copper-orange rounded-square outline around a 2 x 2 grid of keys, the
  // top-left one lit, on opaque black.
  constexpr int n = 32;
  // The pixel bytes start at zero, which is fully transparent; the first loop below makes every
  // pixel opaque black.
  ws::Image img{n, n, std::vector<std::uint8_t>(n * n * 4)};
  auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* p = &img.rgba[(y * n + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) put(x, y, 0, 0, 0);
  // The outline's outer square spans pixels 2 to 29, both included.
  const int lo = 2, hi = n - 3, radius = 5;
  // Moves the point's nearest arc centre into cx and cy, then compares squared distances. At inset
  // 0, pixel (2, 2) has its centre at (7, 7), and 25 + 25 is over 25, so the corner is cut. Pixel
  // (2, 16) has its centre at (7, 16), and 25 just fits.
  auto inside_rounded = [&](int x, int y, int inset) {
    int l = lo + inset, h = hi - inset, r = std::max(1, radius - inset);
    if (x < l || x > h || y < l || y > h) return false;
    int cx = x < l + r ? l + r : (x > h - r ? h - r : x);
    int cy = y < l + r ? l + r : (y > h - r ? h - r : y);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  // The outline is what lies in the full shape but not in the one inset by 2, a line two pixels
  // thick.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (inside_rounded(x, y, 0) && !inside_rounded(x, y, 2)) put(x, y, 0xC8, 0x6A, 0x2E);
  // start is (32 - 18 - 2) / 2 = 6, so the keys cover pixels 6 to 14 and 17 to 25, with six pixels
  // left on either side.
  const int key = 9, gap = 2, start = (n - 2 * key - gap) / 2;
  for (int ky = 0; ky < 2; ++ky)
    for (int kx = 0; kx < 2; ++kx) {
      bool lit = kx == 0 && ky == 0;
      for (int y = 0; y < key; ++y)
        for (int x = 0; x < key; ++x) {
          int px = start + kx * (key + gap) + x, py = start + ky * (key + gap) + y;
          if (lit) put(px, py, 0xF0, 0x8A, 0x3C);
          else put(px, py, 0x3A, 0x34, 0x30);
        }
    }
  return img;
}

}  // namespace vantel::config
