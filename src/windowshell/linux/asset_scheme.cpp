/*
 * Serves the embedded UI assets to WebKitGTK under the shell's own URI scheme.
 * register_asset_scheme ties answer to a web context, and WebKit then calls it for requests of
 * that scheme; answer looks the path up with serve_asset and finishes the request with the content
 * or a not-found error. The App is passed as a bare pointer, so it must outlive the context's use
 * of the scheme.
 */
#include <libsoup/soup.h>

#include <set>

#include "../app.h"
#include "../assets.h"
#include "../origins.h"
#include "gtk_desktop.h"

namespace ws {
namespace {

void answer(WebKitURISchemeRequest* request, gpointer data) {
  App& app = *static_cast<App*>(data);
  const AppContext& ctx = app.context();
  if (!ctx.assets) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no assets are embedded");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  const char* raw = webkit_uri_scheme_request_get_path(request);
  // Decodes percent escapes, so "/a%20b.js" becomes "/a b.js". An invalid escape gives null, and
  // the request is then treated as one for "/".
  gchar* path = g_uri_unescape_string(raw ? raw : "/", nullptr);
  auto response = serve_asset(*ctx.assets, path ? path : "/", ctx.csp);
  g_free(path);
  if (!response) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  // Copies the body, because WebKit may read the stream after this function has returned and
  // response is gone.
  GBytes* bytes = g_bytes_new(response->body.data(), response->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response->body.size()));
  webkit_uri_scheme_response_set_status(reply, 200, nullptr);
  webkit_uri_scheme_response_set_content_type(reply, response->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  if (response->csp) soup_message_headers_append(headers, "Content-Security-Policy", response->csp->c_str());
  // The reply takes ownership of the headers, which is why they are not released below.
  webkit_uri_scheme_response_set_http_headers(reply, headers);
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(App& app, WebKitWebContext* context) {
  // A scheme can be registered only once per context, so contexts already handled are remembered
  // by address and skipped.
  static std::set<WebKitWebContext*> done;
  if (!done.insert(context).second) return;
  webkit_web_context_register_uri_scheme(context, kAssetScheme, answer, &app, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAssetScheme);
}

}  // namespace ws
