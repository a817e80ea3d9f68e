/*
 * Runs blocking HTTP GETs through libcurl and answers small questions about URLs and status codes.
 * The libcurl calls go through a table of function pointers that curl_functions() fills on first
 * use, so http_get and the two URL helpers begin by asking for it. During a transfer libcurl calls
 * on_header for header lines and on_body for pieces of the body. Both write to one Transfer on
 * http_get's stack, from which http_get afterwards tells a failure to send from a failure while
 * reading the body. Requests share only the bound library and the test CA path.
 */
#include "http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "library_functions.h"

namespace ws {
namespace {

// Guards ca_override. http_get copies the path before it starts the transfer, so a change reaches
// only requests that have not copied it yet.
std::mutex ca_mutex;
std::string ca_override;

// libcurl's functions, from the library opened at the first request: the
// program does not load it (and its TLS, LDAP, SSH... libraries) at start.
#define CURL_FUNCTIONS(X)                                                                          \
  X(curl_global_init) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_perform) \
  X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_slist_append) X(curl_slist_free_all) X(curl_url)  \
  X(curl_url_cleanup) X(curl_url_set) X(curl_url_get) X(curl_url_strerror) X(curl_free)
struct CurlFunctions {
  // The same list expands here to the members and in bind_curl to the lookups, so a function added
  // to the list is both declared and bound.
  WS_LIBRARY_FUNCTIONS(CURL_FUNCTIONS)
};

// Binding has to come first, because curl_global_init is itself reached through the table; a
// missing function returns from here before any pointer is used.
Status bind_curl(const platform::Library& lib, CurlFunctions& f) {
  WS_BIND_LIBRARY_FUNCTIONS(CURL_FUNCTIONS, lib, f);
  // Once, before any other call, as libcurl asks.
  if (const CURLcode rc = f.curl_global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
    return error("libcurl could not be initialised (code " + std::to_string(rc) + ")");
  return {};
}

// The table is a static inside open_library_once, and C++ initialises it once even when several
// threads arrive together, so curl_global_init is not repeated.
Result<const CurlFunctions*> curl_functions() { return open_library_once<CurlFunctions>(VANTEL_CURL_LIBRARY, bind_curl); }

// One transfer's state, shared by libcurl's callbacks.
struct Transfer {
  // A reference, so the request must outlive the transfer; http_get ensures this by blocking until
  // curl_easy_perform returns.
  const HttpRequest& request;
  HttpResponse response;
  // Selects http_get's error text: false gives "error sending request", true "error reading the
  // response body".
  bool responded = false;   // the headers of a response that is not followed elsewhere have arrived
  long status = 0;          // of the response whose headers arrive
  bool location = false;
  bool encoded = false;     // the body comes with a Content-Encoding
  std::uint64_t taken = 0;  // body bytes, decoded
  // Set before a callback aborts the transfer, so that http_get can name the real cause instead of
  // libcurl's general write error.
  std::optional<std::string> body_failure;
};

std::string too_large(const HttpRequest& r) { return "larger than " + std::to_string(r.max_body) + " bytes"; }

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * n;
  t->taken += len;
  // The count includes the piece just received, and the limit itself is allowed: with max_body
  // 1000, pieces of 600 and 400 pass, while one more byte makes 1001 and stops the transfer before
  // that piece is stored or passed on.
  if (t->request.max_body && t->taken > t->request.max_body) {
    t->body_failure = too_large(t->request);
    return CURL_WRITEFUNC_ERROR;
  }
  if (t->request.body_sink) {
    // The span points into libcurl's buffer, which is valid only during this call; a sink must
    // copy what it wants to keep.
    auto s = t->request.body_sink({reinterpret_cast<const std::uint8_t*>(data), len});
    if (!s) {
      t->body_failure = s.error();
      return CURL_WRITEFUNC_ERROR;
    }
  } else {
    t->response.body.append(data, len);
  }
  return len;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  std::string line(data, size * n);
  auto* t = static_cast<Transfer*>(user);
  HttpResponse* resp = &t->response;
  // A new status line (after a redirect) starts a new set of headers. A
  // redirect that is followed is no answer yet: failing to follow it (a
  // refused scheme, too many hops) is failing to send the request.
  if (line.rfind("HTTP/", 0) == 0) {
    // A redirect's values must not be taken for the final response's: the length sent with a 302
    // would otherwise remain for a 200 that sends none.
    resp->content_length.clear();
    const size_t space = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the first space is at index 8, so atol reads "404" and stops at
    // the next space.
    t->status = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
    t->location = false;
    t->encoded = false;
  }
  if (line == "\r\n" || line == "\n") {
    // A 301 with a Location is going to be followed and a 1xx is only interim, so neither counts
    // as the answer; a 3xx without a Location does.
    t->responded = !(t->status / 100 == 3 && t->location) && t->status / 100 != 1;
    // A body that says it is larger than the limit is refused before it comes.
    const std::uint64_t max = t->request.max_body;
    // With a Content-Encoding the header gives the encoded size, while max_body counts decoded
    // bytes, so such bodies are left to on_body. The digit check must precede stoull, which throws
    // on other text. Nineteen digits always fit in 64 unsigned bits but twenty may not, so longer
    // values count as too large without being parsed.
    if (t->responded && t->status / 100 == 2 && max && !t->encoded && !resp->content_length.empty() &&
        resp->content_length.find_first_not_of("0123456789") == std::string::npos &&
        (resp->content_length.size() > 19 || std::stoull(resp->content_length) > max)) {
      t->body_failure = too_large(t->request);
      // Returning less than the line's length makes libcurl abort the transfer.
      return 0;
    }
  }
  size_t colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "location") t->location = true;
    if (name == "content-encoding") t->encoded = true;
    if (name == "content-length") {
      std::string value = line.substr(colon + 1);
      auto blank = [](unsigned char c) { return std::isspace(c); };
      // Strips the space after the colon and the line ending, so " 1234\r\n" becomes "1234"; with
      // them left in, the digit check above would skip the size limit.
      value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
      value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
      resp->content_length = value;
    }
  }
  return size * n;
}

}  // namespace

void http_trust_ca_file_for_tests(const std::string& pem_path) {
  std::lock_guard lock(ca_mutex);
  ca_override = pem_path;
}

// An HTTP error status is not a failure here: a 404 comes back as a response, and the caller must
// look at its status.
Result<HttpResponse> http_get(const HttpRequest& request) {
  WS_TRY_ASSIGN(const CurlFunctions* lib, curl_functions());
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(lib->curl_easy_init(), lib->curl_easy_cleanup);
  if (!curl) return error("error sending request for url (" + request.url + ")");
  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = lib->curl_slist_append(headers, h.c_str());
  // libcurl keeps only the pointer to the list, so the list has to live until curl_easy_perform
  // has returned.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, lib->curl_slist_free_all);

  Transfer transfer{request, {}};
  CURL* c = curl.get();
  lib->curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  lib->curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  lib->curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib->curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  lib->curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  const char* protocols = request.allow_plain_http ? "http,https" : "https";
  lib->curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  // Redirects obey the same list, so an https request cannot be sent on to plain http unless
  // allow_plain_http is set.
  lib->curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  lib->curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib->curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  lib->curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  lib->curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  lib->curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  lib->curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  lib->curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  // Raised to at least 1, because libcurl reads 0 as its default connect time-out and as no
  // low-speed check at all.
  const long window = static_cast<long>(std::max<std::chrono::seconds::rep>(request.stall.window.count(), 1));
  lib->curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, window);
  lib->curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, window);
  lib->curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, std::max(request.stall.min_bytes_per_second, 1L));
  std::string ca;
  {
    std::lock_guard lock(ca_mutex);
    ca = ca_override;
  }
  if (!ca.empty()) {
    lib->curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
    // Clears the default certificate directory, so that only the authorities in the file count.
    lib->curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  const CURLcode rc = lib->curl_easy_perform(c);
  if (rc != CURLE_OK) {
    if (!transfer.responded) return error("error sending request for url (" + request.url + ")");
    // No overall time-out is set, so one after the headers is reported as a stall; the default
    // rule gives "less than 100 bytes a second for 30 s".
    std::string why = transfer.body_failure ? *transfer.body_failure
                      : rc == CURLE_OPERATION_TIMEDOUT
                          ? "less than " + std::to_string(request.stall.min_bytes_per_second) + " bytes a second for " +
                                std::to_string(window) + " s"
                          : std::string(lib->curl_easy_strerror(rc));
    return error("error reading the response body of url (" + request.url + "): " + why);
  }
  lib->curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

Status check_request_url(const std::string& url) {
  WS_TRY_ASSIGN(const CurlFunctions* lib, curl_functions());
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(lib->curl_url(), lib->curl_url_cleanup);
  CURLUcode rc = lib->curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (rc != CURLUE_OK) return error(std::string("invalid URL: ") + lib->curl_url_strerror(rc));
  return {};
}

std::string request_url_scheme(const std::string& url) {
  auto loaded = curl_functions();
  if (!loaded) return {};
  const CurlFunctions* lib = *loaded;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(lib->curl_url(), lib->curl_url_cleanup);
  if (lib->curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return {};
  char* scheme = nullptr;
  if (lib->curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return {};
  std::string s(scheme);
  // The string was allocated by libcurl and has to go back through its own free function, after
  // the copy is made.
  lib->curl_free(scheme);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string reason_phrase(long status) {
  static const std::map<long, const char*> phrases = {
      {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {200, "OK"}, {201, "Created"},
      {202, "Accepted"}, {203, "Non Authoritative Information"}, {204, "No Content"}, {205, "Reset Content"},
      {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
      {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
      {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
      {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
      {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
      {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"}, {414, "URI Too Long"},
      {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
      {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
      {424, "Failed Dependency"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
      {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
      {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
      {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
  };
  // The match is exact, with no fallback to the class of the code: 299 gives the unknown text, not
  // "OK".
  auto it = phrases.find(status);
  return it == phrases.end() ? "<unknown status code>" : it->second;
}

}  // namespace ws
