// HTTPS requests of the self-update facility (libcurl, certificates checked
// against the system's store).
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "result.h"

namespace ws {

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string content_length;  // the header's value, empty when absent
};

// When a transfer counts as stalled. There is no overall time-out: a slow
// transfer that keeps moving runs to its end.
struct StallRule {
  // Connecting (TCP and TLS) may take this long; after that, the transfer
  // fails once it has moved less than `min_bytes_per_second` for this long.
  std::chrono::seconds window{30};
  long min_bytes_per_second = 100;
};

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  bool allow_plain_http = false;     // plain http for the request and its redirects
  StallRule stall;
  // The most body bytes taken, counted after decoding (gzip and the like);
  // 0: no limit. A larger body fails the request when it gets there, or
  // before it comes when a plain body's Content-Length says so.
  std::uint64_t max_body = 0;
  // Takes the body piece by piece instead of `HttpResponse::body`; a failure
  // stops the transfer and is the request's failure.
  std::function<Status(std::span<const std::uint8_t>)> body_sink;
};

// A failure before the response began (unreachable host, TLS failure,
// refused connection, a host that does not answer) gives "error sending
// request for url (<url>)"; one while the body arrives gives "error reading
// the response body of url (<url>): " and what went wrong.
Result<HttpResponse> http_get(const HttpRequest& request);

// The standard reason phrase of a status code; "<unknown status code>" for others.
std::string reason_phrase(long status);

// Whether the client can request `url` (libcurl's URL rules); the client's
// message when not.
Status check_request_url(const std::string& url);
// The lower-case scheme of a URL the client can request, else empty.
std::string request_url_scheme(const std::string& url);

// Tests only: trust the certificate authorities in this PEM file instead of
// the system's store. Checks stay on.
void http_trust_ca_file_for_tests(const std::string& pem_path);

}  // namespace ws
