#include "ui_call.h"

#include <asio/post.hpp>
#include <functional>
#include <map>
#include <optional>

#include "app.h"
#include "credentials.h"
#include "deep_link_facility.h"
#include "dialog_facility.h"
#include "file_access_facility.h"
#include "opener.h"
#include "platform.h"
#include "ui_commands.h"
#include "permissions.h"
#include "window.h"

namespace ws {

Result<std::string> text_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string())
    return error(std::string("missing text argument \"") + name + "\"");
  return args[name].get<std::string>();
}

Result<std::uint64_t> count_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_number_unsigned())
    return error(std::string("missing number argument \"") + name + "\"");
  return args[name].get<std::uint64_t>();
}

namespace {

using Scopes = std::vector<PathScope>;
using Handler = UiCommand;

template <class F>
void off_main(App& app, F work) {
  asio::post(app.runtime(), std::move(work));
}

template <class T>
T* need(App& app, UiCall& call) {
  T* f = app.facility<T>();
  if (!f) answer(call).reject("Command " + call.inv.command + " is not available: its facility is not loaded");
  return f;
}

template <class Work>
void credentials(App& app, UiCall& call, Work work) {
  auto* store = need<CredentialsFacility>(app, call);
  if (!store) return;
  auto key = text_arg(call.inv.args, "key");
  if (!key) return answer(call).reject(key.error());
  off_main(app, [store, k = *key, args = call.inv.args, responder = call.inv.responder, work] {
    work(*store, k, args, *responder);
  });
}

// A dialog's answer, whenever the user gives it.
DialogFacility::Done answer_with(UiCall& call) {
  return [responder = call.inv.responder](Result<nlohmann::json> r) {
    if (!r) return responder->reject(r.error());
    responder->resolve(*r);
  };
}

// Where an event from a page goes: {target: "<label>"} or {target: {label}}.
Result<std::string> event_target(const nlohmann::json& args) {
  if (args.is_object() && args.contains("target")) {
    const auto& t = args["target"];
    if (t.is_string()) return t.get<std::string>();
    if (t.is_object() && t.contains("label") && t["label"].is_string()) return t["label"].get<std::string>();
  }
  return error("missing event target (a window label)");
}

void emit_from_page(App& app, UiCall& call, bool targeted) {
  auto event = text_arg(call.inv.args, "event");
  if (!event) return answer(call).reject(event.error());
  if (!is_event_name(*event)) return answer(call).reject("invalid event name: " + *event);
  const nlohmann::json payload = call.inv.args.contains("payload") ? call.inv.args["payload"] : nlohmann::json(nullptr);
  if (!targeted) {
    app.emit(*event, payload);
  } else {
    auto target = event_target(call.inv.args);
    if (!target) return answer(call).reject(target.error());
    app.emit_to(*target, *event, payload);
  }
  answer(call).resolve(nullptr);
}

// Facility commands the shell leaves out, and why: an exact key, or a whole
// facility ("plugin:menu|*").
const std::vector<UnservedCommands> kUnserved = {
    {"plugin:app|register_listener", "the shell raises no application events for pages to listen to"},
    {"plugin:app|remove_listener", "the shell raises no application events for pages to listen to"},
    {"plugin:fs|mkdir", "it writes to disk, and its entry carries no path scope, so no folder would be admitted"},
    {"plugin:fs|scope-app-index", "it names a path scope, not a command"},
    {"plugin:fs|scope-app-recursive", "it names a path scope, not a command"},
    {"plugin:image|*", "images only feed menus and tray icons built by pages, and pages build none here"},
    {"plugin:menu|*", "the shell builds its one menu, the tray's, itself; window main has no menu bar"},
    {"plugin:path|*", "the UI handles the paths it is given as text and asks the shell for no folders"},
    {"plugin:tray|*", "the shell owns its one tray icon; pages neither make nor change tray icons"},
    {"plugin:updater|*",
     "updates go through the program's own check_update and install_update, which keep the backend and the "
     "restart in order"},
    {"plugin:webview|*", "the one web view fills window main, whose place and size the window commands give"},
    {"plugin:window|activity_name", "it answers on Android only"},
    {"plugin:window|scene_identifier", "it answers on iOS only"},
};

UiCommandTable build_table() {
  UiCommandTable table = {
      {"plugin:app|version",
       [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().version.to_string()); }},
      {"plugin:app|name", [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().product_name); }},
      {"plugin:app|identifier",
       [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().identifier); }},
      {kShellVersionKey, [](App&, UiCall& call, const Scopes&) { answer(call).resolve(kWindowShellVersion); }},
      {"plugin:app|bundle_type",
       [](App&, UiCall& call, const Scopes&) {
         const std::string& kind = platform::words().installer_kind;
         answer(call).resolve(kind.empty() ? nlohmann::json(nullptr) : nlohmann::json(kind));
       }},
      // The window shell can make more than one window, even though the program makes one.
      {"plugin:app|supports_multiple_windows", [](App&, UiCall& call, const Scopes&) { answer(call).resolve(true); }},
      {"plugin:deep-link|get_current",
       [](App& app, UiCall& call, const Scopes&) {
         auto* links = need<DeepLinkFacility>(app, call);
         if (!links) return;
         auto current = links->current();
         answer(call).resolve(current ? nlohmann::json(*current) : nlohmann::json(nullptr));
       }},
      {"plugin:deep-link|register",
       [](App& app, UiCall& call, const Scopes&) {
         auto* links = need<DeepLinkFacility>(app, call);
         if (!links) return;
         auto scheme = text_arg(call.inv.args, "protocol");
         if (!scheme) return answer(call).reject(scheme.error());
         auto st = links->register_scheme(app, *scheme);
         if (!st) return answer(call).reject(st.error());
         answer(call).resolve(nullptr);
       }},
      {"plugin:event|listen",
       [](App&, UiCall& call, const Scopes&) {
         auto event = text_arg(call.inv.args, "event");
         if (!event) return answer(call).reject(event.error());
         if (!is_event_name(*event)) return answer(call).reject("invalid event name: " + *event);
         if (!call.events) return answer(call).reject("this page cannot receive events");
         answer(call).resolve(call.events->listen(*event));
       }},
      {"plugin:event|emit", [](App& app, UiCall& call, const Scopes&) { emit_from_page(app, call, false); }},
      {"plugin:event|emit_to", [](App& app, UiCall& call, const Scopes&) { emit_from_page(app, call, true); }},
      {"plugin:event|unlisten",
       [](App&, UiCall& call, const Scopes&) {
         const auto& args = call.inv.args;
         if (!args.is_object() || !args.contains("eventId") || !args["eventId"].is_number_unsigned())
           return answer(call).reject("missing number argument \"eventId\"");
         if (call.events) call.events->unlisten(args["eventId"].get<std::uint64_t>());
         answer(call).resolve(nullptr);
       }},
      {"plugin:shell|open",
       [](App&, UiCall& call, const Scopes&) {
         auto target = text_arg(call.inv.args, "path");
         if (!target) return answer(call).reject(target.error());
         if (call.inv.args.contains("with") && !call.inv.args["with"].is_null())
           return answer(call).reject("opening with a chosen program is not supported");
         if (!open_admitted(*target))
           return answer(call).reject("Not allowed to open \"" + *target + "\": only mailto:, tel:, http and https addresses can be opened");
         auto st = open_with_default_program(*target);
         if (!st) return answer(call).reject(st.error());
         answer(call).resolve(nullptr);
       }},
      {"plugin:dialog|open",
       [](App& app, UiCall& call, const Scopes&) {
         auto* dialogs = need<DialogFacility>(app, call);
         if (!dialogs) return;
         auto options = parse_open_dialog_options(call.inv.args);
         if (!options) return answer(call).reject(options.error());
         dialogs->open(*options, call.parent_window, answer_with(call));
       }},
      {"plugin:dialog|save",
       [](App& app, UiCall& call, const Scopes&) {
         auto* dialogs = need<DialogFacility>(app, call);
         if (!dialogs) return;
         auto options = parse_save_dialog_options(call.inv.args);
         if (!options) return answer(call).reject(options.error());
         dialogs->save(*options, call.parent_window, answer_with(call));
       }},
      {"plugin:dialog|message",
       [](App& app, UiCall& call, const Scopes&) {
         auto* dialogs = need<DialogFacility>(app, call);
         if (!dialogs) return;
         auto options = parse_message_dialog_options(call.inv.args);
         if (!options) return answer(call).reject(options.error());
         dialogs->message(*options, call.parent_window, answer_with(call));
       }},
      {"plugin:credentials|get",
       [](App& app, UiCall& call, const Scopes&) {
         credentials(app, call, [](CredentialsFacility& store, const std::string& key, const nlohmann::json&, Responder& r) {
           auto value = store.get(key);
           if (!value) return r.reject(value.error());
           r.resolve(*value ? nlohmann::json(**value) : nlohmann::json(nullptr));
         });
       }},
      {"plugin:credentials|set",
       [](App& app, UiCall& call, const Scopes&) {
         auto value = text_arg(call.inv.args, "value");
         if (!value) return answer(call).reject(value.error());
         credentials(app, call, [](CredentialsFacility& store, const std::string& key, const nlohmann::json& args, Responder& r) {
           auto st = store.set(key, args["value"].get<std::string>());
           if (!st) return r.reject(st.error());
           r.resolve(nullptr);
         });
       }},
      {"plugin:credentials|delete",
       [](App& app, UiCall& call, const Scopes&) {
         credentials(app, call, [](CredentialsFacility& store, const std::string& key, const nlohmann::json&, Responder& r) {
           auto st = store.remove(key);
           if (!st) return r.reject(st.error());
           r.resolve(nullptr);
         });
       }},
  };
  add_window_commands(table);
  add_file_commands(table);
  return table;
}

const UiCommandTable& handlers() {
  static const UiCommandTable table = build_table();
  return table;
}

bool matches(const std::string& pattern, const std::string& key) {
  if (pattern.size() >= 2 && pattern.ends_with("|*")) return key.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
  return pattern == key;
}

}  // namespace

bool is_served(const std::string& key) { return handlers().count(key) != 0; }

std::optional<std::string> unserved_reason(const std::string& key) {
  for (const auto& u : kUnserved)
    if (matches(u.keys, key)) return u.reason;
  return std::nullopt;
}

const std::vector<UnservedCommands>& unserved_commands() { return kUnserved; }

bool is_event_name(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  return true;
}

void handle_ui_call(App& app, UiCall call) {
  if (!call.inv.responder) call.inv.responder = std::make_shared<Responder>(nullptr);
  const std::string command = call.inv.command;
  const Caller caller{call.inv.window, call.page_url};

  if (command.rfind("plugin:", 0) != 0) {
    // The program's own commands are only for pages the shell served to "main".
    if (caller.window != kMainWindowLabel || !is_shell_page(caller.page_url))
      return call.inv.responder->reject(refusal_text(command));
    return app.invoke(std::move(call.inv));
  }

  if (!app.context().permissions) return call.inv.responder->reject(refusal_text(command));
  auto scopes = check_call(*app.context().permissions, command, caller);
  if (!scopes) return call.inv.responder->reject(scopes.error());

  const auto& table = handlers();
  auto it = table.find(command);
  if (it == table.end()) {
    auto why = unserved_reason(command);
    return call.inv.responder->reject("Command " + command + " is not available in this shell" +
                                      (why ? ": " + *why : std::string()));
  }
  it->second(app, call, *scopes);
}

}  // namespace ws
