/*
 * Turns version text into a SemVer, orders two of them and writes one back as text. Parsing cuts
 * from the right: first what follows "+", then what follows the first "-", and the rest must be
 * three dotted numbers. Comparison relies on the checks made while parsing: a pre-release number
 * has no leading zero, so its length tells its size.
 */
#include "semver.h"

#include <charconv>

namespace ws {
namespace {

bool is_alnum_hyphen(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

Result<unsigned long long> numeric(std::string_view s, const char* what) {
  if (!all_digits(s)) return error(std::string("invalid ") + what + " version number");
  if (s.size() > 1 && s[0] == '0') return error(std::string(what) + " version has a leading zero");
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // all_digits has already ruled out signs and letters, so what fails here is a number that does
  // not fit, such as 99999999999999999999999.
  if (ec != std::errc() || p != s.data() + s.size()) return error(std::string(what) + " version is too large");
  return v;
}

Result<std::vector<std::string>> identifiers(std::string_view s, bool prerelease) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    std::string_view id = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Empty text, a doubled dot and a dot at either end each yield an empty piece, so "1.0.0-" and
    // "1.0.0-a..b" are refused here.
    if (id.empty()) return error("empty identifier in version");
    for (char c : id)
      if (!is_alnum_hyphen(c)) return error("invalid character in version identifier");
    // "rc.01" is refused, while "0" and "0a" pass; build identifiers come with false and may read
    // "001".
    if (prerelease && id.size() > 1 && id[0] == '0' && all_digits(id))
      return error("pre-release identifier has a leading zero");
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool an = all_digits(a), bn = all_digits(b);
  if (an && bn) {
    // More digits means a larger number, so 9 sorts before 10, which plain text order would
    // reverse. Nothing is converted, so no identifier is too long to compare.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a <=> b;
  }
  if (an) return std::strong_ordering::less;  // numeric identifiers sort first
  if (bn) return std::strong_ordering::greater;
  return a <=> b;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  // Build metadata must come off before the hyphen search, since it may hold hyphens itself: in
  // "1.0.0+a-b" the "b" is no pre-release.
  size_t plus = core.find('+');
  if (plus != std::string_view::npos) {
    WS_TRY_ASSIGN(v.build, identifiers(core.substr(plus + 1), false));
    core = core.substr(0, plus);
  }
  // Only the first hyphen splits; "1.0.0-rc-1" has the single identifier "rc-1".
  size_t dash = core.find('-');
  if (dash != std::string_view::npos) {
    WS_TRY_ASSIGN(v.pre, identifiers(core.substr(dash + 1), true));
    core = core.substr(0, dash);
  }
  size_t d1 = core.find('.');
  size_t d2 = d1 == std::string_view::npos ? d1 : core.find('.', d1 + 1);
  if (d1 == std::string_view::npos || d2 == std::string_view::npos || core.find('.', d2 + 1) != std::string_view::npos)
    return error("version must have the form major.minor.patch");
  WS_TRY_ASSIGN(v.major, numeric(core.substr(0, d1), "major"));
  WS_TRY_ASSIGN(v.minor, numeric(core.substr(d1 + 1, d2 - d1 - 1), "minor"));
  WS_TRY_ASSIGN(v.patch, numeric(core.substr(d2 + 1), "patch"));
  return v;
}

std::strong_ordering precedence(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // A version without pre-release identifiers ranks above one with them.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (a.pre.empty()) return std::strong_ordering::equal;
  for (size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i)
    if (auto c = compare_identifier(a.pre[i], b.pre[i]); c != 0) return c;
  // All shared identifiers tie, so the longer list ranks higher: 1.0.0-alpha comes before
  // 1.0.0-alpha.1.
  return a.pre.size() <=> b.pre.size();
}

std::strong_ordering compare_with_build(const SemVer& a, const SemVer& b) {
  if (auto c = precedence(a, b); c != 0) return c;
  // The opposite of the pre-release rule: here having identifiers ranks higher, so 1.0.0 comes
  // before 1.0.0+1.
  if (a.build.empty() != b.build.empty())
    return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  for (size_t i = 0; i < a.build.size() && i < b.build.size(); ++i)
    if (auto c = compare_identifier(a.build[i], b.build[i]); c != 0) return c;
  return a.build.size() <=> b.build.size();
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // An empty list writes no lead character, so parsed text comes back unchanged.
  auto join = [&](char lead, const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    s += lead;
    for (size_t i = 0; i < ids.size(); ++i) s += (i ? "." : "") + ids[i];
  };
  join('-', pre);
  join('+', build);
  return s;
}

}  // namespace ws
