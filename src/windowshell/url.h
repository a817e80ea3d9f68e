// The shell's URL parser: absolute URLs parsed and written back as a
// browser's `new URL(text)` does (the WHATWG URL rules), so links compare the
// way the page sees them. International domain names need the IDNA tables,
// which this parser does not carry: a host that is not plain ASCII (or an
// "xn--" label) is refused with an error rather than given a form a browser
// would not give.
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
  // "/a/b", or the opaque path.
  std::string pathname() const;
  // "scheme://host[:port]" for hierarchical URLs with a host; "null" otherwise.
  std::string origin() const;
};

// Only absolute URLs: a text without a scheme does not parse. Invalid UTF-8
// is read as U+FFFD, as a page would see it.
Result<Url> parse_url(std::string_view input);

}  // namespace ws
