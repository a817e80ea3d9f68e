// Absolute URLs parsed and written back by WHATWG URL rules: what a browser's
// `new URL(text)` would give, so links compare the way the page sees them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace ws {

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username, password;
  std::optional<std::string> host;  // absent for "scheme:path" URLs
  std::optional<int> port;          // absent when empty or the scheme's default
  std::vector<std::string> path;    // segments of a hierarchical path
  std::optional<std::string> opaque_path;  // "mailto:a@b" style paths
  std::optional<std::string> query, fragment;

  bool is_special() const;
  std::string href() const;
  // "scheme://host[:port]" for hierarchical URLs with a host; "null" otherwise.
  std::string origin() const;
};

// Only absolute URLs: a text without a scheme does not parse.
Result<Url> parse_url(std::string_view input);

}  // namespace ws
