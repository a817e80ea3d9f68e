/*
 * Parses absolute URLs into their parts and writes them back in normalized form. parse_url is a
 * state machine over the cleaned input: each state collects bytes in a shared buffer, and at a
 * delimiter the buffer becomes a part of the Url. Hosts go through parse_host, which sends
 * bracketed text to parse_ipv6 and the hosts of special schemes to parse_domain, where names
 * ending in a number become IPv4 addresses. Parts are percent-encoded as they are stored, so href,
 * pathname and origin only join strings.
 */
#include "url.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "utf8.h"

namespace ws {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a character that passed is_hex. Setting bit 0x20 lower-cases a letter, so "F" and "f" both
// give 15.
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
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
// "file" is special but has no default port, hence the separate test.
bool special_scheme(std::string_view s) { return default_port(s) || s == "file"; }

// The percent-encode sets, each a superset of the one before it.
enum class Set { C0, Fragment, Query, SpecialQuery, Path, Userinfo };

// Bytes outside printable ASCII are in every set. Fragment and Query differ both ways: the first
// has "`" but not "#", the second "#" but not "`". "%" is in none of them, so escapes already in
// the input are not encoded a second time.
bool in_set(unsigned char b, Set set) {
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case Set::C0: return false;
    case Set::Fragment: return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case Set::Query: return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    case Set::SpecialQuery: return in_set(b, Set::Query) || b == '\'';
    case Set::Path: return in_set(b, Set::Query) || b == '?' || b == '`' || b == '{' || b == '}';
    case Set::Userinfo:
      return in_set(b, Set::Path) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
             (b >= '[' && b <= '^') || b == '|';
  }
  return false;
}

// Works byte by byte, so a caller may feed a multi-byte character in pieces: the UTF-8 bytes C3 A9
// become "%C3%A9" either way.
void encode_into(std::string& out, std::string_view s, Set set) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char b : s) {
    if (in_set(b, set)) {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
}
std::string encode(std::string_view s, Set set) {
  std::string out;
  encode_into(out, s, set);
  return out;
}

std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits behind it is copied as it is: "%41" gives "A", while "%4" and
    // "%zz" stay.
    if (s[i] == '%' && i + 2 < s.size() && is_hex(s[i + 1]) && is_hex(s[i + 2])) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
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
// Used on a decoded domain, where a "%" that is still there came from a broken or doubled escape:
// "a%2541" decodes to "a%41" and is refused.
bool forbidden_domain(unsigned char c) { return forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F; }

// Returns at least one part, even for empty input, so callers may use back() freely; "a." gives
// "a" and "". The parts are views into `s` and must not outlive it.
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

// One IPv4 part: decimal, 0x hex or 0-led octal. Values beyond any address
// stop growing, so a long part cannot overflow.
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
  // A bare "0x" counts as zero.
  if (s.empty()) return 0;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (is_digit(c)) d = c - '0';
    else if (radix == 16 && is_hex(c)) d = hex_value(c);
    else return std::nullopt;
    if (d >= radix) return std::nullopt;
    // The cap of 2^40 is above any 32-bit address, so parse_ipv4 still rejects a capped value, and
    // 2^40 times 16 stays well inside 64 bits.
    v = std::min<std::uint64_t>(v * radix + d, 1ull << 40);
  }
  return v;
}

// Decides whether a domain must be an IPv4 address. One trailing dot is ignored, and only the last
// label counts: "foo.0x1" qualifies and then fails in parse_ipv4 because of "foo".
bool ends_in_number(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  auto last = parts.back();
  // Tested apart from ipv4_number because "09" is no valid octal number: it must still count as
  // numeric, so that the host is refused and not taken for a name.
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return ipv4_number(last).has_value();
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
  if (nums.back() >= 1ull << (8 * (5 - nums.size()))) return error("invalid IPv4 address");
  std::uint64_t addr = nums.back();
  for (std::size_t i = 0; i + 1 < nums.size(); ++i) addr += nums[i] << (8 * (3 - i));
  return std::to_string(addr >> 24) + "." + std::to_string((addr >> 16) & 255) + "." +
         std::to_string((addr >> 8) & 255) + "." + std::to_string(addr & 255);
}

// Takes the text between the brackets and returns the address with its brackets, in shortest form.
Result<std::string> parse_ipv6(std::string_view s) {
  std::array<std::uint16_t, 8> a{};
  int piece = 0;
  // The index of the first piece after "::", or -1 while there is none. Stepping `piece` on at
  // "::" leaves a zero piece behind, so "::" stands for at least one.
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
      value = value * 16 + hex_value(s[i]);
      ++i;
      ++length;
    }
    if (i < s.size() && s[i] == '.') {
      if (length == 0) return bad();
      // A dot shows that the digits just read were decimal, so they are read again as the first
      // number of an IPv4 tail.
      i -= length;
      // The tail fills two pieces, so it cannot begin later than piece 6.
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
      // A single ":" must be followed by something; "1:" is refused.
      if (i >= s.size()) return bad();
    } else if (i < s.size()) {
      return bad();
    }
    a[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Moves the pieces read after "::" to the end, last one first, swapping them with zeros. For
    // "1::2" the array starts 1, 0, 2 with `compress` 2 and `piece` 3, so one swap exchanges a[2]
    // and a[7].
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
  // Written with the first longest run of two or more zero pieces compressed.
  int best = -1, best_len = 1;
  for (int k = 0; k < 8;) {
    if (a[k] != 0) {
      ++k;
      continue;
    }
    int j = k;
    while (j < 8 && a[j] == 0) ++j;
    // Starting from a length of 1 leaves a lone zero uncompressed, and the strict comparison keeps
    // the first of two equal runs.
    if (j - k > best_len) {
      best = k;
      best_len = j - k;
    }
    k = j;
  }
  static const char* hex = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (int k = 0; k < 8; ++k) {
    if (ignore0 && a[k] == 0) continue;
    ignore0 = false;
    if (k == best) {
      // Past the start, the piece before has already written its own ":", so one more completes
      // the "::".
      out += k == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string h;
    unsigned v = a[k];
    // Runs at least once, so that a zero piece is written as "0".
    do {
      h.insert(h.begin(), hex[v & 15]);
      v >>= 4;
    } while (v);
    out += h;
    if (k != 7) out += ':';
  }
  return out + "]";
}

// The host of a special URL. ASCII domains are only lower-cased by the IDNA
// rules; anything else needs their tables, so it is refused.
Result<std::string> parse_domain(std::string_view input) {
  // Decoding comes first, so every check below sees the real characters: an escaped "/" is refused
  // like a plain one, and "ex%41mple" ends up as "example".
  std::string domain = percent_decode(input);
  const bool ascii = std::all_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  domain = lower(domain);
  bool punycode = false;
  // Runs on the lower-cased name, so "XN--" is caught too.
  for (auto label : split(domain, '.'))
    if (label.substr(0, 4) == "xn--") punycode = true;
  if (!ascii || punycode)
    return error("international domain names are not supported: " + utf8_lossy(domain));
  if (domain.empty()) return error("empty host");
  for (unsigned char c : domain)
    if (forbidden_domain(c)) return error("forbidden domain code point");
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

Result<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    // A lone "[" fails here as well, so the substr below has two brackets to take off.
    if (input.back() != ']') return error("invalid IPv6 address");
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (!special) {
    for (unsigned char c : input)
      if (forbidden_host(c)) return error("forbidden host code point");
    // Hosts of other schemes are kept as written: case is preserved and numbers are not read as
    // IPv4.
    return encode(input, Set::C0);
  }
  return parse_domain(input);
}

// Path segments keep their escapes, so "%2e" in either case has to count as a dot here.
bool single_dot(std::string_view s) { return s == "." || lower(s) == "%2e"; }
bool double_dot(std::string_view s) {
  std::string l = lower(s);
  return l == ".." || l == ".%2e" || l == "%2e." || l == "%2e%2e";
}
// Accepts "C|" as well as "C:"; parse_url rewrites the first to the second when it stores the
// segment.
bool drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|'); }
bool normalized_drive_letter(std::string_view s) { return drive_letter(s) && s[1] == ':'; }
void shorten_path(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 && normalized_drive_letter(url.path[0])) return;
  if (!url.path.empty()) url.path.pop_back();
}

enum class State {
  SchemeStart, Scheme, SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, PathOrAuthority, Authority, Host, Port,
  File, FileSlash, FileHost, PathStart, Path, OpaquePath, Query, Fragment,
};

}  // namespace

bool Url::is_special() const { return special_scheme(scheme); }

std::string Url::pathname() const {
  if (opaque_path) return *opaque_path;
  std::string out;
  // An empty last segment gives the trailing slash: "a" and "" are written "/a/".
  for (const auto& seg : path) out += "/" + seg;
  return out;
}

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
  // Without a host, a path whose first segment is empty would begin with "//" and be read back as
  // a host. "/." prevents that: the segments "" and "x" under the scheme "web" are written
  // "web:/.//x".
  if (!host && !opaque_path && path.size() > 1 && path[0].empty()) out += "/.";
  out += pathname();
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

// Any scheme but "file" gets scheme, host and port once it has a host, custom schemes included. A
// default port does not show, since parse_url drops it.
std::string Url::origin() const {
  if (!host || opaque_path || scheme == "file") return "null";
  std::string out = scheme + "://" + *host;
  if (port) out += ":" + std::to_string(*port);
  return out;
}

// The basic URL parser of the URL standard, for absolute URLs (no base, no
// state override), step by step as it describes.
Result<Url> parse_url(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines anywhere go.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  for (char c : utf8_lossy(raw))
    if (c != '\t' && c != '\n' && c != '\r') input += c;

  // Bytes come out of `at` as 0 to 255, so -1 cannot be mistaken for one.
  constexpr int kEof = -1;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(input.size());
  auto at = [&](std::ptrdiff_t i) -> int { return i >= 0 && i < n ? static_cast<unsigned char>(input[i]) : kEof; };
  auto remaining = [&](std::ptrdiff_t i) { return i + 1 < n ? std::string_view(input).substr(i + 1) : std::string_view(); };

  Url url;
  State state = State::SchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  bool special = false;

  // Runs once past the last byte, with kEof, so that the current state can store what it has
  // gathered. A state that does `--p` hands the same character on to the next state.
  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::SchemeStart:
        if (c != kEof && is_alpha(static_cast<char>(c))) {
          buffer += lower(static_cast<char>(c));
          state = State::Scheme;
        } else {
          return error("no scheme");
        }
        break;

      case State::Scheme:
        if (c != kEof && (is_alpha(static_cast<char>(c)) || is_digit(static_cast<char>(c)) || c == '+' || c == '-' ||
                          c == '.')) {
          buffer += lower(static_cast<char>(c));
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          special = url.is_special();
          if (url.scheme == "file") {
            state = State::File;
          } else if (special) {
            state = State::SpecialAuthoritySlashes;
          } else if (!remaining(p).empty() && remaining(p)[0] == '/') {
            state = State::PathOrAuthority;
            ++p;
          } else {
            url.opaque_path = "";
            state = State::OpaquePath;
          }
        } else {
          return error("no scheme");
        }
        break;

      case State::SpecialAuthoritySlashes:
        if (c == '/' && !remaining(p).empty() && remaining(p)[0] == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          state = State::SpecialAuthorityIgnoreSlashes;
          --p;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::Authority:
        if (c == '@') {
          // An earlier "@" turns out to belong to the credentials. In "a@b@h" the second "@" finds
          // "b" in the buffer, makes it "%40b" and the user name "a%40b"; the host is "h".
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            // The first ":" parts name from password, and later ones belong to the password:
            // "a:b:c" gives "a" and "b%3Ac".
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            encode_into(password_token_seen ? url.password : url.username, std::string_view(&b, 1), Set::Userinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return error("credentials without a host");
          // Goes back to just after the last "@", or to the start of the authority, so that the
          // Host state reads these bytes itself. The extra 1 makes up for the loop's `++p`.
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::Host;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Host:
        // Inside brackets a ":" belongs to an IPv6 address and does not begin a port.
        if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return error("empty host");
          WS_TRY_ASSIGN(url.host, parse_host(buffer, special));
          buffer.clear();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --p;
          if (special && buffer.empty()) return error("empty host");
          WS_TRY_ASSIGN(url.host, buffer.empty() ? Result<std::string>(std::string()) : parse_host(buffer, special));
          buffer.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (c != kEof && is_digit(static_cast<char>(c))) {
          buffer += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            // Leading zeros are allowed in any number ("h:00080" is port 80).
            long port = 0;
            for (char d : buffer) {
              port = port * 10 + (d - '0');
              // Tested after every digit, so a long run of digits cannot overflow `port`.
              if (port > 65535) return error("port out of range");
            }
            if (default_port(url.scheme) != port) url.port = static_cast<int>(port);
            else url.port.reset();
            buffer.clear();
          }
          state = State::PathStart;
          --p;
        } else {
          return error("invalid port");
        }
        break;

      case State::File:
        url.host = "";
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          state = State::Path;
          --p;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (drive_letter(buffer)) {
            // A Windows drive letter is the path's first segment, not a host.
            state = State::Path;
          } else if (buffer.empty()) {
            url.host = "";
            state = State::PathStart;
          } else {
            // No port is split off for file URLs, so "h:80" reaches parse_host whole and is
            // refused for its ":".
            WS_TRY_ASSIGN(std::string host, parse_host(buffer, true));
            url.host = host == "localhost" ? std::string() : std::move(host);
            buffer.clear();
            state = State::PathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        if (special) {
          state = State::Path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p;
        }
        break;

      case State::Path:
        if (c == kEof || c == '/' || (special && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (special && c == '\\');
          if (double_dot(buffer)) {
            // As browsers do, a non-special path that was empty stays empty.
            const bool had_segments = !url.path.empty();
            shorten_path(url);
            // A closing ".." leaves a trailing slash: "/a/b/.." becomes "/a/". Before another
            // segment nothing is added, so "/a/../b" becomes "/b".
            if (!slash && (special || had_segments)) url.path.emplace_back();
          } else if (single_dot(buffer) && !slash) {
            url.path.emplace_back();
          } else if (!single_dot(buffer)) {
            if (url.scheme == "file" && url.path.empty() && drive_letter(buffer)) buffer[1] = ':';
            url.path.push_back(std::move(buffer));
          }
          // Needed after the move above, which leaves the string in an unspecified state.
          buffer.clear();
          if (c == '?') {
            url.query = "";
            state = State::Query;
          } else if (c == '#') {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          const char b = static_cast<char>(c);
          encode_into(buffer, std::string_view(&b, 1), Set::Path);
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url.query = "";
          state = State::Query;
        } else if (c == '#') {
          url.fragment = "";
          state = State::Fragment;
        } else if (c != kEof) {
          const char b = static_cast<char>(c);
          // Only control and non-ASCII bytes are encoded here, so inner spaces stay as they are.
          encode_into(*url.opaque_path, std::string_view(&b, 1), Set::C0);
        }
        break;

      case State::Query:
        if (c == '#' || c == kEof) {
          // Encoded in one go when the query ends; for special schemes "'" is escaped as well.
          encode_into(*url.query, buffer, special ? Set::SpecialQuery : Set::Query);
          buffer.clear();
          if (c == '#') {
            url.fragment = "";
            state = State::Fragment;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::Fragment:
        if (c != kEof) {
          const char b = static_cast<char>(c);
          encode_into(*url.fragment, std::string_view(&b, 1), Set::Fragment);
        }
        break;
    }
    // Tested after the switch, so a state that stepped back at the end of input lets the next one
    // see kEof too.
    if (p >= n) break;
  }
  return url;
}

}  // namespace ws
