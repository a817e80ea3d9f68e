// HTTPS requests of the self-update facility (libcurl, certificates checked
// against the system's store).
#pragma once
#include <string>
#include <vector>

#include "result.h"

namespace ws {

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string content_length;  // the header's value, empty when absent
};

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  bool allow_plain_http = false;     // plain http for the request and its redirects
};

// A transport failure (unreachable host, TLS failure, refused connection)
// gives "error sending request for url (<url>)".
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
