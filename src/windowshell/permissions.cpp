/*
 * Decides whether a page may call a command and which paths that call may touch. check_call
 * matches the caller's window label and page address against the denied entries, then the allowed
 * ones, and collects the path scopes of the entries that admit it. path_in_scopes later tests a
 * path against those scopes, expanding variables first. Labels and paths go through the same glob
 * matcher.
 */
#include "permissions.h"

#include <algorithm>

#include "origins.h"
#include "url.h"

namespace ws {
namespace {

bool label_matches(const std::vector<std::string>& patterns, const std::string& label) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return glob_match(p, label); });
}

bool entry_admits(const PermittedCommand& e, const Caller& caller) {
  if (!label_matches(e.windows, caller.window)) return false;
  return !e.local_only || is_shell_page(caller.page_url);
}

// For "plugin:shell|open" the colon is at 6 and the bar at 12, so 5 characters from 7 give
// "shell".
std::string facility_of(const std::string& key) {
  auto colon = key.find(':');
  auto bar = key.find('|');
  if (colon == std::string::npos || bar == std::string::npos || bar < colon) return {};
  return key.substr(colon + 1, bar - colon - 1);
}

std::string expand(const std::string& pattern, const PathVariables& vars) {
  auto replace = [&](const std::string& var, const std::string& value) -> std::optional<std::string> {
    if (pattern.rfind(var, 0) != 0) return std::nullopt;
    std::string rest = pattern.substr(var.size());
    // The variable must be a whole first component: "$HOMEX/a" is not "$HOME" and stays a literal
    // pattern.
    if (!rest.empty() && rest[0] != '/') return std::nullopt;
    if (value.empty()) return std::string();  // an unknown location admits nothing
    return glob_escape(value) + rest;
  };
  if (auto v = replace("$APPDATA", vars.appdata)) return *v;
  if (auto v = replace("$HOME", vars.home)) return *v;
  return pattern;
}

// Matches p from pi against s from si, both to their ends. Literals advance in the loop; a
// wildcard tries each length it may take by recursion.
bool glob_at(const std::string& p, std::size_t pi, const std::string& s, std::size_t si) {
  while (pi < p.size()) {
    // "dir/**" also admits "dir" itself.
    if (si == s.size() && pi + 3 == p.size() && p.compare(pi, 3, "/**") == 0) return true;
    if (p[pi] == '\\') {
      // An escaped character, or a lone backslash at the end, stands for itself.
      const char c = pi + 1 < p.size() ? p[pi + 1] : '\\';
      if (si >= s.size() || s[si] != c) return false;
      pi += pi + 1 < p.size() ? 2 : 1;
      ++si;
      continue;
    }
    if (p.compare(pi, 2, "**") == 0) {
      std::size_t next = pi + 2;
      // "dir/**" also admits "dir" itself.
      if (next == p.size()) return true;
      if (p[next] == '/') {
        for (std::size_t k = si; k <= s.size(); ++k)
          if ((k == si || s[k - 1] == '/') && glob_at(p, next + 1, s, k)) return true;
        return false;
      }
      for (std::size_t k = si; k <= s.size(); ++k)
        if (glob_at(p, next, s, k)) return true;
      return false;
    }
    if (p[pi] == '*') {
      for (std::size_t k = si; k <= s.size(); ++k) {
        if (glob_at(p, pi + 1, s, k)) return true;
        if (k < s.size() && s[k] == '/') break;
      }
      return false;
    }
    if (si >= s.size()) return false;
    if (p[pi] == '?') {
      if (s[si] == '/') return false;
    } else if (p[pi] != s[si]) {
      return false;
    }
    ++pi;
    ++si;
  }
  return si == s.size();
}

}  // namespace

bool glob_match(const std::string& pattern, const std::string& path) { return glob_at(pattern, 0, path, 0); }

std::string glob_escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '{' || c == '}' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool is_shell_page(const std::string& page_url) {
  auto url = parse_url(page_url);
  // An address that does not parse is refused, and so is one with a user name or password, even if
  // its origin matches.
  return url && url->origin() == kAssetOrigin && url->username.empty() && url->password.empty();
}

std::string refusal_text(const std::string& command) { return "Command " + command + " not allowed by ACL"; }

Result<std::vector<PathScope>> check_call(const PermissionSet& set, const std::string& key, const Caller& caller) {
  // Denials come first: one matching entry refuses the call whatever the allowed list says.
  if (auto d = set.denied.find(key); d != set.denied.end())
    for (const auto& e : d->second)
      if (entry_admits(e, caller)) return error(refusal_text(key));
  auto it = set.allowed.find(key);
  if (it == set.allowed.end()) return error(refusal_text(key));
  std::vector<PathScope> scopes;
  bool admitted = false;
  for (const auto& e : it->second) {
    if (!entry_admits(e, caller)) continue;
    admitted = true;
    if (e.scope)
      if (auto s = set.scopes.find(*e.scope); s != set.scopes.end()) scopes.push_back(s->second);
  }
  // Tells a refused call from one admitted without scopes, which succeeds with an empty list;
  // path_in_scopes then admits no path.
  if (!admitted) return error(refusal_text(key));
  if (auto g = set.global_scopes.find(facility_of(key)); g != set.global_scopes.end()) scopes.push_back(g->second);
  return scopes;
}

bool path_in_scopes(const std::vector<PathScope>& scopes, const std::string& path, const PathVariables& vars) {
  if (path.empty() || path[0] != '/') return false;
  bool allowed = false;
  for (const auto& scope : scopes) {
    for (const auto& d : scope.deny) {
      std::string p = expand(d, vars);
      if (!p.empty() && glob_match(p, path)) return false;
    }
    for (const auto& a : scope.allow) {
      std::string p = expand(a, vars);
      if (!p.empty() && glob_match(p, path)) allowed = true;
    }
  }
  return allowed;
}

}  // namespace ws
