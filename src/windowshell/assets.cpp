/*
 * Answers asset requests with bytes, a content type and, for pages, a policy. A request path is
 * normalised to a key, a short list of candidate keys is tried in order, and the first one present
 * decides both the body and the type. HTML answers also get the policy extended with the script
 * digests.
 */
#include "assets.h"

namespace ws {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

std::string content_type_for(std::string_view key) {
  struct Kind {
    std::string_view ext, type;
  };
  static constexpr Kind kinds[] = {
      {".html", "text/html"},  {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},    {".png", "image/png"},      {".svg", "image/svg+xml"},
      {".json", "application/json"}, {".ico", "image/x-icon"}, {".jpg", "image/jpeg"},
      {".webp", "image/webp"}, {".woff2", "font/woff2"}, {".woff", "font/woff"},
  };
  for (const auto& k : kinds)
    if (ends_with(key, k.ext)) return std::string(k.type);
  return "application/octet-stream";
}

// Copies the policy directive by directive: "default-src 'self'; script-src 'self'" with the
// source 'sha256-x' becomes "default-src 'self'; script-src 'self' 'sha256-x'".
std::string add_script_sources(const std::string& csp, const std::vector<std::string>& sources) {
  if (sources.empty()) return csp;
  std::string extra;
  for (const auto& s : sources) extra += " " + s;
  std::string out;
  bool found = false;
  size_t start = 0;
  while (start <= csp.size()) {
    size_t end = csp.find(';', start);
    std::string_view directive(csp.data() + start, (end == std::string::npos ? csp.size() : end) - start);
    std::string_view trimmed = directive;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    out.append(directive);
    // The space in the prefix keeps longer names such as "script-src-elem" from matching.
    if (trimmed == "script-src" || trimmed.rfind("script-src ", 0) == 0) {
      out += extra;
      found = true;
    }
    if (end == std::string::npos) break;
    out += ';';
    start = end + 1;
  }
  // Without such a directive one is added at the end; an empty policy gets no leading "; ".
  if (!found) out += (out.empty() ? "" : "; ") + std::string("script-src") + extra;
  return out;
}

std::optional<AssetResponse> serve_asset(const AssetSource& assets, std::string_view path, const std::string& csp) {
  std::string p(path);
  if (!p.empty() && p.back() == '/') p.pop_back();
  if (p.empty()) p = "index.html";
  if (!p.empty() && p.front() == '/') p.erase(0, 1);
  const std::string key = "/" + p;

  // "/about/" has become "/about" by now and tries "/about", "/about.html", "/about/index.html",
  // then "/index.html"; an absent script is therefore answered with the page shell, as HTML.
  const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
  for (const auto& candidate : candidates) {
    auto bytes = assets.get(candidate);
    if (!bytes) continue;
    AssetResponse r{candidate, std::move(*bytes), content_type_for(candidate), std::nullopt};
    if (r.content_type == "text/html") r.csp = add_script_sources(csp, assets.script_digests());
    return r;
  }
  return std::nullopt;
}

}  // namespace ws
