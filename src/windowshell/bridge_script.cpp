/*
 * Builds the script that connects a page to the shell, and reads and writes the messages that pass
 * between them. A call leaves the page as JSON with the token and an id; `read_page_call` checks
 * it, and `answer_script` later settles the promise the page keeps under that id. Events go the
 * same way through `event_script`, keyed by the listener id that the page's `listen` call was
 * answered with.
 */
#include "bridge_script.h"

namespace ws {
namespace {

// Runs once, in the top frame only. `pending` maps a call's id to its promise until the answer
// comes, and an answer with an unknown id is ignored. Only answers pass through `decode`, which
// turns an object whose sole key is `$bytes` into a Uint8Array; event payloads arrive as they are.
constexpr std::string_view kScript = R"JS((() => {
  if (window.top !== window || window.__VANTEL_BRIDGE__) return;
  const token = "@TOKEN@";
  const channel = @CHANNEL@;
  const post = channel.postMessage.bind(channel);
  const pending = new Map();
  const listeners = new Map();
  let nextId = 1;
  const decode = (value) => {
    if (value && typeof value === "object" && !Array.isArray(value) && typeof value["$bytes"] === "string" &&
        Object.keys(value).length === 1) {
      const raw = atob(value["$bytes"]);
      const bytes = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
      return bytes;
    }
    return value;
  };
  const invoke = (command, args) => new Promise((resolve, reject) => {
    const id = nextId++;
    pending.set(id, { resolve, reject });
    try {
      post(JSON.stringify({ token, id, command: String(command), args: args === undefined ? {} : args }));
    } catch (e) {
      pending.delete(id);
      reject(String(e));
    }
  });
  const listen = async (event, handler) => {
    const eventId = await invoke("plugin:event|listen", { event: String(event) });
    listeners.set(eventId, { event: String(event), handler });
    return () => {
      if (listeners.delete(eventId)) invoke("plugin:event|unlisten", { event: String(event), eventId }).catch(() => {});
    };
  };
  const inbox = Object.freeze({
    answer(id, ok, payload) {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(decode(payload)); else call.reject(payload);
    },
    event(eventId, payload) {
      const entry = listeners.get(eventId);
      if (!entry) return;
      try { entry.handler(payload); } catch (e) { console.error(e); }
    },
  });
  // The shell holds its own start-up work until the page has shown content.
  try {
    new PerformanceObserver((list, observer) => {
      if (!list.getEntriesByName("first-contentful-paint").length) return;
      observer.disconnect();
      post(JSON.stringify({ token, painted: true }));
    }).observe({ type: "paint", buffered: true });
  } catch (e) {}
  const hidden = (value) => ({ value, writable: false, configurable: false, enumerable: false });
  Object.defineProperty(window, "__VANTEL_BRIDGE_INBOX__", hidden(inbox));
  Object.defineProperty(window, "__VANTEL_BRIDGE__", hidden(Object.freeze({ invoke, listen })));
})();)JS";

// Replaces the first occurrence only, and `text` must hold `mark`: otherwise `find` gives npos and
// `replace` throws.
void fill(std::string& text, std::string_view mark, std::string_view value) {
  text.replace(text.find(mark), mark.size(), value);
}

}  // namespace

std::string bridge_page_script(std::string_view channel, std::string_view token) {
  // The token lands inside a double-quoted script string without escaping, so it must hold no
  // quote, backslash or line break.
  std::string source(kScript);
  fill(source, "@CHANNEL@", channel);
  fill(source, "@TOKEN@", token);
  return source;
}

std::optional<PageCall> read_page_call(std::string_view text, std::string_view token) {
  // With exceptions off, bad JSON gives a discarded value, which fails the `is_object` test below.
  nlohmann::json msg = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  // Without the token the message did not come from the bridge's own script.
  if (!msg.is_object() || !msg.contains("token") || msg["token"] != std::string(token)) return std::nullopt;
  // A negative or fractional id is refused here, and so is the first-paint notice, which carries
  // neither id nor command.
  if (!msg.contains("id") || !msg["id"].is_number_unsigned() || !msg.contains("command") ||
      !msg["command"].is_string())
    return std::nullopt;
  return PageCall{msg["id"].get<std::uint64_t>(), msg["command"].get<std::string>(),
                  msg.contains("args") ? msg["args"] : nlohmann::json::object()};
}

bool is_first_paint_notice(std::string_view text, std::string_view token) {
  nlohmann::json msg = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  return msg.is_object() && msg.contains("token") && msg["token"] == std::string(token) && msg.contains("painted") &&
         msg["painted"] == true;
}

// The `&&` makes this a no-op in a page without the inbox. Id 7 with a null result ends in
// `.answer(7,true,null);`.
std::string answer_script(std::uint64_t id, bool ok, const nlohmann::json& payload) {
  return "window.__VANTEL_BRIDGE_INBOX__ && window.__VANTEL_BRIDGE_INBOX__.answer(" + std::to_string(id) + "," +
         (ok ? "true" : "false") + "," + to_script(payload) + ");";
}

std::string event_script(std::uint64_t listener, const nlohmann::json& payload) {
  return "window.__VANTEL_BRIDGE_INBOX__ && window.__VANTEL_BRIDGE_INBOX__.event(" + std::to_string(listener) + "," +
         to_script(payload) + ");";
}

std::string to_script(const nlohmann::json& value) {
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace ws
