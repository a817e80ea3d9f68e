/*
 * Turns the JSON text of a release manifest into a checked ReleaseManifest and decides from it
 * whether there is something newer to install. read_release_manifest parses the text once while
 * DuplicateWatch listens to the parser's events, then reads the finished document key by key and
 * gives up at the first failure. evaluate_manifest works on that result: it picks a download by
 * the keys from platform_candidates, demands HTTPS for it and compares versions last. Nothing is
 * kept between calls, and failures travel back as texts in Result or Status.
 */
#include "update_manifest.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "http_client.h"

namespace ws {
namespace {

using nlohmann::json;

bool listed_top_key(const std::string& k) {
  return k == "version" || k == "name" || k == "notes" || k == "pub_date" || k == "platforms" || k == "url" ||
         k == "signature";
}

// nlohmann keeps one of two equal keys without a word; the parser callback
// sees every key, so duplicates of the listed keys are caught there.
struct DuplicateWatch {
  struct Frame {
    std::vector<std::string> path;  // keys leading to this container
    // Canonical names of the listed keys met so far in this object. Unlisted keys are not
    // recorded, so they may repeat.
    std::vector<std::string> seen;
    // The key whose value is being read; a container opened next takes it as the end of its path.
    std::string last_key;
    bool is_object = false;
  };
  std::vector<Frame> stack;
  std::optional<std::string> duplicate;  // the failure's text

  bool listed(const Frame& f, const std::string& key) const {
    if (f.path.empty()) return listed_top_key(key);
    // every key of "platforms" names a platform
    if (platform_keys(f)) return true;
    // an entry of "platforms": {"url", "signature"}
    if (f.path.size() == 2 && f.path[0] == "platforms") return key == "url" || key == "signature";
    return false;
  }
  static bool platform_keys(const Frame& f) { return f.path.size() == 1 && f.path[0] == "platforms"; }

  // A child's path is its parent's plus the key it stands under, or "[]" inside an array. In
  // {"platforms": {"linux-x86_64": {...}}} the three frames have the paths [], ["platforms"] and
  // ["platforms", "linux-x86_64"], by which `listed` tells them apart.
  void open(bool object) {
    Frame f;
    f.is_object = object;
    if (!stack.empty()) {
      f.path = stack.back().path;
      f.path.push_back(stack.back().is_object ? stack.back().last_key : std::string("[]"));
    }
    stack.push_back(std::move(f));
  }

  void key(const std::string& k) {
    if (stack.empty()) return;
    Frame& f = stack.back();
    f.last_key = k;
    // "name" stands for "version", so the two together are one key given twice.
    std::string canonical = (f.path.empty() && k == "name") ? "version" : k;
    if (listed(f, k)) {
      // The first duplicate stays the reported one. With "version" and then "name" at the top,
      // `canonical` is "version" both times, so the second is found in `seen`.
      for (const auto& s : f.seen)
        if (s == canonical && !duplicate)
          duplicate = platform_keys(f) ? "duplicate platform `" + k + "` in `platforms`"
                                       : "duplicate field `" + canonical + "`";
      f.seen.push_back(canonical);
    }
  }
};

std::string kind_of(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: return "string " + v.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

Error type_error(const json& v, const std::string& expected, const std::string& key) {
  return error("invalid type: " + kind_of(v) + ", expected " + expected + " for key `" + key + "`");
}

// An absent key gives an empty optional, and so does null when `null_ok` is set; any other value
// that is not a string is an error. Callers that need the key must test the optional themselves.
Result<std::optional<std::string>> optional_string(const json& obj, const std::string& key, bool null_ok) {
  auto it = obj.find(key);
  if (it == obj.end()) return std::optional<std::string>{};
  if (it->is_null() && null_ok) return std::optional<std::string>{};
  if (!it->is_string()) return type_error(*it, "a string", key);
  return std::optional<std::string>{it->get<std::string>()};
}

Result<ReleasePlatform> read_platform(const std::string& name, const json& v) {
  if (!v.is_object()) return type_error(v, "a platform object", "platforms." + name);
  ReleasePlatform p;
  WS_TRY_ASSIGN(const auto url, optional_string(v, "url", false));
  if (!url) return error("missing field `url` in platform `" + name + "`");
  // Every entry's URL is checked here, so a bad one fails the manifest even for a platform this
  // build does not use. HTTPS is demanded later, of the chosen entry alone.
  WS_TRY(check_request_url(*url));
  WS_TRY_ASSIGN(const auto sig, optional_string(v, "signature", false));
  if (!sig) return error("missing field `signature` in platform `" + name + "`");
  p.url = *url;
  p.signature = *sig;
  return p;
}

// Reads exactly two digits at `at`; `out` is written only on success. The bounds test comes first,
// so callers may pass a position past the end.
bool two_digits(std::string_view s, size_t at, int& out) {
  if (at + 2 > s.size() || !std::isdigit(static_cast<unsigned char>(s[at])) ||
      !std::isdigit(static_cast<unsigned char>(s[at + 1])))
    return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}

}  // namespace

Status check_rfc3339(std::string_view s) {
  auto bad = [](const char* part) { return error(std::string("the '") + part + "' component could not be parsed"); };
  auto range = [](const char* part) { return error(std::string("the '") + part + "' component is out of range"); };
  // The fields sit at fixed positions up to the seconds, so each is read by its index. Form is
  // checked through to the end of the text before the date and time ranges; the offset's range is
  // checked as it is read.
  int y1, y2, month, day, hour, minute, second;
  if (!two_digits(s, 0, y1) || !two_digits(s, 2, y2)) return bad("year");
  if (s.size() <= 4 || s[4] != '-') return bad("year");
  if (!two_digits(s, 5, month) || s.size() <= 7 || s[7] != '-') return bad("month");
  if (!two_digits(s, 8, day)) return bad("day");
  if (s.size() <= 10 || (s[10] != 'T' && s[10] != 't')) return bad("separator");
  if (!two_digits(s, 11, hour) || s.size() <= 13 || s[13] != ':') return bad("hour");
  if (!two_digits(s, 14, minute) || s.size() <= 16 || s[16] != ':') return bad("minute");
  if (!two_digits(s, 17, second)) return bad("second");
  // 19 is the length of "2024-02-29T12:30:00"; an optional fraction and the required offset
  // follow.
  size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    size_t start = ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == start) return bad("subsecond");
  }
  if (i >= s.size()) return bad("offset hour");
  if (s[i] == 'Z' || s[i] == 'z') {
    ++i;
  } else if (s[i] == '+' || s[i] == '-') {
    int oh, om;
    if (!two_digits(s, i + 1, oh)) return bad("offset hour");
    // With `i` on the sign of "+05:30", the hour is at i + 1, the colon at i + 3 and the minute at
    // i + 4, six characters in all.
    if (s.size() <= i + 3 || s[i + 3] != ':' || !two_digits(s, i + 4, om)) return bad("offset minute");
    if (oh > 23) return range("offset hour");
    if (om > 59) return range("offset minute");
    i += 6;
  } else {
    return bad("offset hour");
  }
  if (i != s.size()) return error("unexpected trailing characters; the end of input was expected");
  int year = y1 * 100 + y2;
  if (month < 1 || month > 12) return range("month");
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Centuries are leap years only when 400 divides them: 2000 had a February 29, 1900 did not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int max_day = days[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > max_day) return range("day");
  if (hour > 23) return range("hour");
  if (minute > 59) return range("minute");
  // 60 is let through for leap seconds.
  if (second > 60) return range("second");
  return {};
}

// Strips lower-case "v"s only, as many as there are: "vv1.2.3" is read as 1.2.3, "V1.2.3" goes to
// parse_semver unchanged.
Result<SemVer> read_release_version(std::string_view text) {
  while (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  return parse_semver(text);
}

Result<ReleaseManifest> read_release_manifest(std::string_view body) {
  DuplicateWatch watch;
  json doc;
  try {
    doc = json::parse(
        body.begin(), body.end(),
        [&](int, json::parse_event_t ev, json& parsed) {
          switch (ev) {
            case json::parse_event_t::object_start: watch.open(true); break;
            case json::parse_event_t::array_start: watch.open(false); break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
              if (!watch.stack.empty()) watch.stack.pop_back();
              break;
            case json::parse_event_t::key: watch.key(parsed.get<std::string>()); break;
            default: break;
          }
          // True keeps the value in the document; the callback only watches and filters nothing.
          return true;
        });
  } catch (const json::exception& e) {
    return error(e.what());
  }
  // Must come before any key is read, since `doc` holds just one value of a repeated key.
  if (watch.duplicate) return error(*watch.duplicate);
  if (!doc.is_object()) return error("invalid type: " + kind_of(doc) + ", expected a release manifest object");

  ReleaseManifest m;
  const json* version = nullptr;
  // "name" is looked at only when "version" is absent. A "version" of the wrong type is an error,
  // not a reason to fall back.
  if (auto it = doc.find("version"); it != doc.end()) version = &*it;
  else if (auto it2 = doc.find("name"); it2 != doc.end()) version = &*it2;
  if (!version) return error("missing field `version`");
  if (!version->is_string()) return type_error(*version, "a version string", "version");
  WS_TRY_ASSIGN(m.version, read_release_version(version->get<std::string>()));
  // Of the optional strings, "notes" alone may be null; a null "pub_date", "url" or "signature" is
  // a type error.
  WS_TRY_ASSIGN(m.notes, optional_string(doc, "notes", true));

  WS_TRY_ASSIGN(auto pub, optional_string(doc, "pub_date", false));
  if (pub) {
    if (auto s = check_rfc3339(*pub); !s) return error("invalid value for `pub_date`: " + s.error());
    // The text is kept as it was served; parsing only proved its form.
    m.pub_date = std::move(pub);
  }

  if (auto it = doc.find("platforms"); it != doc.end()) {
    if (!it->is_object()) return type_error(*it, "a map of platforms", "platforms");
    std::map<std::string, ReleasePlatform> platforms;
    for (auto p = it->begin(); p != it->end(); ++p) {
      WS_TRY_ASSIGN(auto entry, read_platform(p.key(), p.value()));
      platforms.emplace(p.key(), std::move(entry));
    }
    // An empty "platforms" object still counts as present: the top-level pair is then not
    // required, and evaluate_manifest finds no entry for any candidate.
    m.platforms = std::move(platforms);
  }
  // The top-level pair is only needed without "platforms", but when present it
  // must still be a URL and a string.
  WS_TRY_ASSIGN(m.url, optional_string(doc, "url", false));
  if (!m.url && !m.platforms) return error("the `url` field was not set on the updater response");
  if (m.url) WS_TRY(check_request_url(*m.url));
  WS_TRY_ASSIGN(m.signature, optional_string(doc, "signature", false));
  if (!m.signature && !m.platforms) return error("the `signature` field was not set on the updater response");
  return m;
}

// The order matters, since evaluate_manifest takes the first key it finds: an entry for the
// installer kind wins over the general one.
std::vector<std::string> platform_candidates(const std::string& os, const std::string& arch,
                                             const std::string& installer_kind) {
  std::vector<std::string> out;
  if (!installer_kind.empty()) out.push_back(os + "-" + arch + "-" + installer_kind);
  out.push_back(os + "-" + arch);
  return out;
}

Status check_package_url(const std::string& url) {
  if (request_url_scheme(url) != "https")
    return error("The update's download URL must use a secure protocol like `https`: " + url);
  return {};
}

Result<std::optional<AvailableUpdate>> evaluate_manifest(const ReleaseManifest& m, const SemVer& current,
                                                         const std::vector<std::string>& candidates) {
  const ReleasePlatform* chosen = nullptr;
  // Declared out here because `chosen` may point to it until the return.
  ReleasePlatform top;
  // Once "platforms" is present the top-level pair is ignored, even if no candidate matches.
  if (m.platforms) {
    for (const auto& key : candidates)
      if (auto it = m.platforms->find(key); it != m.platforms->end()) {
        chosen = &it->second;
        break;
      }
  } else if (m.url && m.signature && !candidates.empty()) {
    top = {*m.url, *m.signature};
    chosen = &top;
  }
  if (!chosen) {
    std::string list = "[";
    for (size_t i = 0; i < candidates.size(); ++i) list += (i ? ", \"" : "\"") + candidates[i] + "\"";
    list += "]";
    return error("None of the fallback platforms `" + list + "` were found in the response `platforms` object");
  }
  WS_TRY(check_package_url(chosen->url));
  // An equal or older version is a success without an update, not an error.
  if (compare_with_build(m.version, current) <= 0) return std::optional<AvailableUpdate>{};
  return std::optional<AvailableUpdate>{
      AvailableUpdate{m.version.to_string(), m.notes, chosen->url, chosen->signature, m.pub_date}};
}

}  // namespace ws
