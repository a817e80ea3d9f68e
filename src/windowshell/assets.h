// The window shell's asset interface and its request algorithm for the asset scheme.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // Plain bytes of the asset under `key` ("/index.html"), or nothing when the
  // key is absent or its stored bytes cannot be decoded.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // "'sha256-...'" sources of the script assets, in key order.
  virtual const std::vector<std::string>& script_digests() const = 0;
};

struct AssetResponse {
  std::string key;  // the asset that answered
  std::vector<std::uint8_t> body;
  std::string content_type;
  std::optional<std::string> csp;  // set for pages
};

// Answers a request path from `assets`, falling back to the page shell, and
// sends pages with `csp` plus the script digests in "script-src".
// Empty only when not even the page shell is present.
std::optional<AssetResponse> serve_asset(const AssetSource& assets, std::string_view path, const std::string& csp);

// `csp` with `sources` appended to its "script-src" directive; other
// directives, "style-src" above all, stay exactly as they are.
std::string add_script_sources(const std::string& csp, const std::vector<std::string>& sources);

std::string content_type_for(std::string_view key);

}  // namespace ws
