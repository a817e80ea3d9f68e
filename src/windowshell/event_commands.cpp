// A page's events: listening to the shell's, and sending its own to every
// window or to one.
#include <cctype>

#include "ui_commands.h"

namespace ws {
namespace {

using Scopes = std::vector<PathScope>;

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

}  // namespace

bool is_event_name(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '-' && c != '/' && c != ':' && c != '_') return false;
  return true;
}

CommandDeclarations event_commands() {
  return {
      serve("plugin:event|listen",
            [](App&, UiCall& call, const Scopes&) {
              auto event = text_arg(call.inv.args, "event");
              if (!event) return answer(call).reject(event.error());
              if (!is_event_name(*event)) return answer(call).reject("invalid event name: " + *event);
              if (!call.events) return answer(call).reject("this page cannot receive events");
              answer(call).resolve(call.events->listen(*event));
            }),
      serve("plugin:event|emit", [](App& app, UiCall& call, const Scopes&) { emit_from_page(app, call, false); }),
      serve("plugin:event|emit_to", [](App& app, UiCall& call, const Scopes&) { emit_from_page(app, call, true); }),
      serve("plugin:event|unlisten",
            [](App&, UiCall& call, const Scopes&) {
              const auto& args = call.inv.args;
              if (!args.is_object() || !args.contains("eventId") || !args["eventId"].is_number_unsigned())
                return answer(call).reject("missing number argument \"eventId\"");
              if (call.events) call.events->unlisten(args["eventId"].get<std::uint64_t>());
              answer(call).resolve(nullptr);
            }),
  };
}

}  // namespace ws
