#include "ui_call.h"

#include <asio/post.hpp>
#include <functional>
#include <map>

#include "app.h"
#include "base64.h"
#include "credentials.h"
#include "deep_link_facility.h"
#include "dialog_facility.h"
#include "file_access_facility.h"
#include "opener.h"
#include "permissions.h"
#include "window.h"

namespace ws {
namespace {

using Scopes = std::vector<PathScope>;
using Handler = std::function<void(App&, UiCall&, const Scopes&)>;

Responder& answer(UiCall& call) { return *call.inv.responder; }

// A text argument, or the reason it is missing.
Result<std::string> text_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string())
    return error(std::string("missing text argument \"") + name + "\"");
  return args[name].get<std::string>();
}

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

void read_file(App& app, UiCall& call, const Scopes& scopes, bool text) {
  auto* fs = need<FileAccessFacility>(app, call);
  if (!fs) return;
  auto path = text_arg(call.inv.args, "path");
  if (!path) return answer(call).reject(path.error());
  auto responder = call.inv.responder;
  off_main(app, [fs, scopes, text, p = *path, responder] {
    if (text) {
      auto r = fs->read_text_file(p, scopes);
      if (!r) return responder->reject(r.error());
      return responder->resolve(*r);
    }
    auto r = fs->read_file(p, scopes);
    if (!r) return responder->reject(r.error());
    // Bytes travel as base64; the page's side turns them back into a Uint8Array.
    responder->resolve({{"$bytes", encode_base64(*r)}});
  });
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

const std::map<std::string, Handler>& handlers() {
  static const std::map<std::string, Handler> table = {
      {"plugin:app|version",
       [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().version.to_string()); }},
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
         dialogs->open(*options, call.parent_window, [responder = call.inv.responder](Result<nlohmann::json> r) {
           if (!r) return responder->reject(r.error());
           responder->resolve(*r);
         });
       }},
      {"plugin:fs|read_file", [](App& app, UiCall& call, const Scopes& s) { read_file(app, call, s, false); }},
      {"plugin:fs|read_text_file", [](App& app, UiCall& call, const Scopes& s) { read_file(app, call, s, true); }},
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
  return table;
}

}  // namespace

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
  if (it == table.end())
    return call.inv.responder->reject("Command " + command + " is permitted but not supported by this shell");
  it->second(app, call, *scopes);
}

}  // namespace ws
