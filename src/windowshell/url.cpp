#include "url.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ws {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

std::optional<int> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}
bool special_scheme(std::string_view s) { return default_port(s) || s == "file"; }

// The percent-encode sets, each a superset of the one before it.
enum class Set { C0, Fragment, Query, SpecialQuery, Path, Userinfo };

bool in_set(unsigned char b, Set set) {
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case Set::C0: return false;
    case Set::Fragment: return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case Set::Query: return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    case Set::SpecialQuery: return in_set(b, Set::Query) || b == '\'';
    case Set::Path: return in_set(b, Set::Query) || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
    case Set::Userinfo:
      return in_set(b, Set::Path) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
             (b >= '[' && b <= ']') || b == '|';
  }
  return false;
}

std::string encode(std::string_view s, Set set) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : s) {
    if (in_set(b, set)) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool forbidden_host(unsigned char c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
  }
  return false;
}
bool forbidden_domain(unsigned char c) { return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F; }

// One IPv4 part: decimal, 0x hex or 0-led octal.
std::optional<std::uint64_t> ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  if (s.empty()) return 0;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (is_digit(c)) d = c - '0';
    else if (radix == 16 && is_hex(c)) d = lower(c) - 'a' + 10;
    else return std::nullopt;
    if (d >= radix) return std::nullopt;
    v = v * radix + d;
    if (v > 0xFFFFFFFFull * 256) return std::nullopt;  // far beyond any valid address
  }
  return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

bool ends_in_number(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  auto last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' && lower(last[1]) == 'x';
}

Result<std::string> parse_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return error("invalid IPv4 address");
  std::vector<std::uint64_t> nums;
  for (auto p : parts) {
    auto n = ipv4_number(p);
    if (!n) return error("invalid IPv4 address");
    nums.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < nums.size(); ++i)
    if (nums[i] > 255) return error("invalid IPv4 address");
  std::uint64_t limit = 1ull << (8 * (5 - nums.size()));
  if (nums.back() >= limit) return error("invalid IPv4 address");
  std::uint64_t addr = nums.back();
  for (std::size_t i = 0; i + 1 < nums.size(); ++i) addr += nums[i] << (8 * (3 - i));
  return std::to_string(addr >> 24) + "." + std::to_string((addr >> 16) & 255) + "." +
         std::to_string((addr >> 8) & 255) + "." + std::to_string(addr & 255);
}

Result<std::string> parse_ipv6(std::string_view s) {
  std::array<std::uint16_t, 8> a{};
  int piece = 0;
  int compress = -1;
  std::size_t i = 0;
  auto bad = [] { return error("invalid IPv6 address"); };
  if (i < s.size() && s[i] == ':') {
    if (s.size() < 2 || s[1] != ':') return bad();
    i += 2;
    compress = ++piece;
  }
  while (i < s.size()) {
    if (piece == 8) return bad();
    if (s[i] == ':') {
      if (compress != -1) return bad();
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && i < s.size() && is_hex(s[i])) {
      value = value * 16 + (is_digit(s[i]) ? s[i] - '0' : lower(s[i]) - 'a' + 10);
      ++i;
      ++length;
    }
    if (i < s.size() && s[i] == '.') {
      if (length == 0) return bad();
      i -= length;
      if (piece > 6) return bad();
      int seen = 0;
      while (i < s.size()) {
        int v = -1;
        if (seen > 0) {
          if (s[i] == '.' && seen < 4) ++i;
          else return bad();
        }
        if (i >= s.size() || !is_digit(s[i])) return bad();
        while (i < s.size() && is_digit(s[i])) {
          int n = s[i] - '0';
          if (v == -1) v = n;
          else if (v == 0) return bad();
          else v = v * 10 + n;
          if (v > 255) return bad();
          ++i;
        }
        a[piece] = static_cast<std::uint16_t>(a[piece] * 0x100 + v);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return bad();
      break;
    }
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (i >= s.size()) return bad();
    } else if (i < s.size()) {
      return bad();
    }
    a[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(a[piece], a[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return bad();
  }
  // Serialise with the first longest run of two or more zero pieces compressed.
  int best = -1, best_len = 1;
  for (int k = 0; k < 8;) {
    if (a[k] != 0) { ++k; continue; }
    int j = k;
    while (j < 8 && a[j] == 0) ++j;
    if (j - k > best_len) { best = k; best_len = j - k; }
    k = j;
  }
  static const char* hex = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (int k = 0; k < 8; ++k) {
    if (ignore0 && a[k] == 0) continue;
    ignore0 = false;
    if (k == best) {
      out += k == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string h;
    unsigned v = a[k];
    do { h.insert(h.begin(), hex[v & 15]); v >>= 4; } while (v);
    out += h;
    if (k != 7) out += ':';
  }
  return out + "]";
}

Result<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return error("invalid IPv6 address");
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (!special) {
    for (unsigned char c : input)
      if (forbidden_host(c)) return error("forbidden host code point");
    return encode(input, Set::C0);
  }
  std::string domain = lower(percent_decode(input));
  if (domain.empty()) return error("empty host");
  for (unsigned char c : domain)
    if (forbidden_domain(c)) return error("forbidden domain code point");
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

bool single_dot(std::string_view s) { return s == "." || lower(s) == "%2e"; }
bool double_dot(std::string_view s) {
  std::string l = lower(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

std::vector<std::string> parse_path(std::string_view p, bool special) {
  std::vector<std::string> path;
  if (p.empty()) {
    if (special) path.push_back("");
    return path;
  }
  auto is_sep = [&](char c) { return c == '/' || (special && c == '\\'); };
  if (is_sep(p.front())) p.remove_prefix(1);
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < p.size() && !is_sep(p[end])) ++end;
    bool last = end >= p.size();
    std::string_view seg = p.substr(start, end - start);
    if (double_dot(seg)) {
      if (!path.empty()) path.pop_back();
      if (last) path.push_back("");
    } else if (single_dot(seg)) {
      if (last) path.push_back("");
    } else {
      path.push_back(encode(seg, Set::Path));
    }
    if (last) break;
    start = end + 1;
  }
  return path;
}

}  // namespace

bool Url::is_special() const { return special_scheme(scheme); }

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  }
  if (opaque_path) {
    out += *opaque_path;
  } else {
    if (!host && path.size() > 1 && path[0].empty()) out += "/.";
    for (const auto& seg : path) out += "/" + seg;
  }
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (!host || opaque_path || scheme == "file") return "null";
  std::string out = scheme + "://" + *host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

Result<Url> parse_url(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  for (char c : raw)
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  std::string_view s = input;

  if (s.empty() || !is_alpha(s[0])) return error("no scheme");
  std::size_t colon = 1;
  while (colon < s.size() && (is_alpha(s[colon]) || is_digit(s[colon]) || s[colon] == '+' || s[colon] == '-' ||
                              s[colon] == '.'))
    ++colon;
  if (colon >= s.size() || s[colon] != ':') return error("no scheme");

  Url url;
  url.scheme = lower(s.substr(0, colon));
  const bool special = url.is_special();
  std::string_view rest = s.substr(colon + 1);

  // Fragment and query first: neither may hold the other's delimiter before it.
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = encode(rest.substr(hash + 1), Set::Fragment);
    rest = rest.substr(0, hash);
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    url.query = encode(rest.substr(q + 1), special ? Set::SpecialQuery : Set::Query);
    rest = rest.substr(0, q);
  }

  auto is_sep = [&](char c) { return c == '/' || (special && c == '\\'); };
  bool has_authority = false;
  if (special && url.scheme != "file") {
    while (!rest.empty() && is_sep(rest.front())) rest.remove_prefix(1);
    has_authority = true;
  } else if (rest.size() >= 2 && is_sep(rest[0]) && is_sep(rest[1])) {
    rest.remove_prefix(2);
    has_authority = true;
  } else if (url.scheme == "file") {
    url.host = "";
  }

  if (has_authority) {
    std::size_t end = 0;
    while (end < rest.size() && !is_sep(rest[end])) ++end;
    std::string_view authority = rest.substr(0, end);
    rest = rest.substr(end);
    if (auto at = authority.rfind('@'); at != std::string_view::npos && url.scheme != "file") {
      std::string_view info = authority.substr(0, at);
      authority = authority.substr(at + 1);
      auto c = info.find(':');
      url.username = encode(info.substr(0, c), Set::Userinfo);
      if (c != std::string_view::npos) url.password = encode(info.substr(c + 1), Set::Userinfo);
      if (authority.empty()) return error("credentials without a host");
    }
    std::string_view host = authority;
    std::string_view port;
    bool has_port = false;
    bool in_brackets = false;
    for (std::size_t i = 0; i < authority.size(); ++i) {
      if (authority[i] == '[') in_brackets = true;
      else if (authority[i] == ']') in_brackets = false;
      else if (authority[i] == ':' && !in_brackets) {
        host = authority.substr(0, i);
        port = authority.substr(i + 1);
        has_port = true;
        break;
      }
    }
    if (url.scheme == "file") {
      if (has_port) return error("file URLs have no port");
      auto h = host.empty() ? Result<std::string>(std::string()) : parse_host(host, true);
      if (!h) return error(h.error());
      url.host = *h == "localhost" ? "" : *h;
    } else {
      if (host.empty() && (special || has_port || !url.username.empty())) return error("empty host");
      auto h = host.empty() ? Result<std::string>(std::string()) : parse_host(host, special);
      if (!h) return error(h.error());
      url.host = *h;
      if (has_port && !port.empty()) {
        if (!std::all_of(port.begin(), port.end(), is_digit)) return error("invalid port");
        // Leading zeros are allowed in any number ("h:00080" is port 80).
        long p = 0;
        for (char c : port) {
          p = p * 10 + (c - '0');
          if (p > 65535) return error("port out of range");
        }
        if (default_port(url.scheme) != p) url.port = static_cast<int>(p);
      }
    }
    url.path = parse_path(rest, special);
    return url;
  }

  if (special || (!rest.empty() && rest.front() == '/')) {
    url.path = parse_path(rest, special);
  } else {
    url.opaque_path = encode(rest, Set::C0);
  }
  return url;
}

}  // namespace ws
