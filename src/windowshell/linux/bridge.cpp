// The script bridge on WebKitGTK: the page script (bridge_script.h) is
// injected at document start into the main frame of the shell's own pages;
// its calls come back through a script message handler, answers and events
// go back by evaluating script in the main frame.
#include "bridge.h"

#include <sys/random.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "../app.h"
#include "../bridge_script.h"
#include "../origins.h"
#include "../permissions.h"
#include "../ui_call.h"

namespace ws {
namespace {

// The signal name, the handler's registration and the page script's path all use this name; if
// they differed, calls from the page would not arrive.
constexpr const char* kHandlerName = "vantelBridge";

// Gives 48 hex digits for 24 random bytes, a byte 0xa7 becoming "a7". getrandom may deliver fewer
// bytes than asked for, so the loop goes on from where it stopped.
std::string random_token() {
  unsigned char bytes[24];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// The state of one view's bridge. Each signal handler owns a BridgePtr, while pending answers and
// the event sink hold weak pointers, so work that arrives late finds nothing instead of a
// destroyed object.
struct Bridge : EventSubscriptions {
  App* app = nullptr;
  WebKitWebView* view = nullptr;  // cleared when the view goes away
  std::string label;
  std::string token;
  std::function<void()> painted;
  std::uint64_t page = 0;  // counts committed loads: answers to an earlier page are dropped
  std::uint64_t next_event_id = 1;
  std::map<std::uint64_t, std::string> subscriptions;

  // Ids go on counting across page loads, so an unlisten with an earlier page's id cannot remove a
  // subscription of the present page.
  std::uint64_t listen(const std::string& event) override {
    std::uint64_t id = next_event_id++;
    subscriptions[id] = event;
    return id;
  }
  void unlisten(std::uint64_t id) override { subscriptions.erase(id); }

  std::string page_url() const {
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    return uri ? uri : "";
  }

  // No callback is passed, so the outcome of the script, errors included, is not reported.
  void run_script(const std::string& source) {
    if (!view) return;
    webkit_web_view_evaluate_javascript(view, source.c_str(), static_cast<gssize>(source.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
};

using BridgePtr = std::shared_ptr<Bridge>;

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  // This copy keeps the bridge alive to the end of the call, even if a handler destroys the view
  // and the signal's own pointer is released.
  BridgePtr bridge = *static_cast<BridgePtr*>(data);
  if (!bridge->view) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  gchar* text = jsc_value_to_string(value);
  const std::string message = text ? text : "";
  g_free(text);
  // Both kinds of message are checked against the token; one that is neither a call nor the
  // first-paint notice is dropped without an answer.
  std::optional<PageCall> page_call = read_page_call(message, bridge->token);
  if (!page_call) {
    if (bridge->painted && is_first_paint_notice(message, bridge->token)) bridge->painted();
    return;
  }
  const std::uint64_t id = page_call->id;
  // Remembered for the answer: a call made on page 3 whose answer comes after a reload finds page
  // 4 and is dropped, since call ids mean nothing to the new document.
  const std::uint64_t page = bridge->page;
  App* app = bridge->app;
  std::weak_ptr<Bridge> weak = bridge;

  auto responder = std::make_shared<Responder>([app, weak, id, page](bool ok, const nlohmann::json& payload) {
    // Handlers may answer from any thread; the page is only touched on the main thread.
    app->loop().post([weak, id, page, ok, payload] {
      auto b = weak.lock();
      if (!b || !b->view || b->page != page) return;
      b->run_script(answer_script(id, ok, payload));
    });
  });

  UiCall call;
  call.inv.command = std::move(page_call->command);
  call.inv.args = std::move(page_call->args);
  call.inv.window = bridge->label;
  call.inv.responder = responder;
  // Taken from the view and not from the message, so a page cannot claim another address.
  call.page_url = bridge->page_url();
  call.events = bridge.get();
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(bridge->view));
  // For a view that is in no window, GTK returns the topmost widget instead, so the type has to be
  // checked.
  call.parent_window = GTK_IS_WINDOW(top) ? top : nullptr;
  try {
    handle_ui_call(*app, std::move(call));
  } catch (const std::exception& e) {
    // Nothing thrown by a handler may leave through the event loop.
    responder->reject(std::string("Command failed: ") + e.what());
  }
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // Commit is when the new document replaces the old one; the old listeners go with it, so their
  // subscriptions are cleared too.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  Bridge& bridge = **static_cast<BridgePtr*>(data);
  ++bridge.page;
  bridge.subscriptions.clear();
}

void on_destroy(GtkWidget*, gpointer data) {
  Bridge& bridge = **static_cast<BridgePtr*>(data);
  // The bridge can outlive the view through its other owners, so the null pointer is what tells
  // them to stop.
  bridge.view = nullptr;
  bridge.subscriptions.clear();
}

// GLib calls this when a handler is disconnected; it drops that handler's share of the bridge.
void release(gpointer data, GClosure*) { delete static_cast<BridgePtr*>(data); }

}  // namespace

// Call this before the view loads its page: the script is injected at document start, so a
// document already loaded would not get it.
void attach_bridge(App& app, WebKitWebView* view, const std::string& window_label, std::function<void()> painted) {
  auto bridge = std::make_shared<Bridge>();
  bridge->painted = std::move(painted);
  bridge->app = &app;
  bridge->view = view;
  bridge->label = window_label;
  bridge->token = random_token();

  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  g_signal_connect_data(content, (std::string("script-message-received::") + kHandlerName).c_str(),
                        G_CALLBACK(on_message), new BridgePtr(bridge), release, GConnectFlags(0));
  // Registered after the signal is connected, so that no message can arrive before there is a
  // listener.
  webkit_user_content_manager_register_script_message_handler(content, kHandlerName);

  const std::string source =
      bridge_page_script(std::string("window.webkit.messageHandlers.") + kHandlerName, bridge->token);
  // Limits the script, and the token inside it, to the shell's own pages.
  const std::string pages = std::string(kAssetOrigin) + "/*";
  const gchar* allow[] = {pages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), new BridgePtr(bridge), release,
                        GConnectFlags(0));
  g_signal_connect_data(view, "destroy", G_CALLBACK(on_destroy), new BridgePtr(bridge), release, GConnectFlags(0));

  std::weak_ptr<Bridge> weak = bridge;
  // End-to-end runs watch the events from outside: with this variable set each
  // one that reaches the page goes to standard output too.
  const bool trace = g_getenv("VANTEL_BRIDGE_TRACE") != nullptr;
  // The sink holds the bridge weakly and does nothing once the view is gone. The page is checked
  // for each event, so a view showing some other address receives none.
  app.add_event_sink([weak, trace](const std::string& event, const nlohmann::json& payload) {
    auto b = weak.lock();
    if (!b || !b->view || !is_shell_page(b->page_url())) return;
    if (trace) std::cout << "[bridge] event " << event << ' ' << to_script(payload) << std::endl;
    // A page that listened twice to one event gets it twice, once under each id.
    for (const auto& [id, name] : b->subscriptions)
      if (name == event)
        b->run_script(event_script(id, payload));
  }, window_label);
}

}  // namespace ws
