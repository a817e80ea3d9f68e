// Semantic Versioning 2.0.0 versions.
#pragma once
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace ws {

struct SemVer {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers after "-"
  std::vector<std::string> build;  // dot-separated identifiers after "+"

  std::string to_string() const;
};

Result<SemVer> parse_semver(std::string_view text);

// Precedence of the standard: build metadata does not count.
std::strong_ordering precedence(const SemVer& a, const SemVer& b);

// Precedence first; on a tie build metadata decides, none ranking lowest.
// This is the order updates are judged newer by.
std::strong_ordering compare_with_build(const SemVer& a, const SemVer& b);

}  // namespace ws
