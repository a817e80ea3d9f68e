// What a page may read of a window: "plugin:window|<command>" with an
// optional {label}, the calling window by default.
#include "ui_commands.h"
#include "window.h"

namespace ws {
namespace {

using json = nlohmann::json;

// Each inner pair starts with a string, so the json library builds an object here, not an array of
// arrays.
json size(int width, int height) { return {{"width", width}, {"height", height}}; }
json position(int x, int y) { return {{"x", x}, {"y", y}}; }

// Pages get the full area and the work area in the same shape, both in physical pixels; the scale
// factor goes along for converting them.
json monitor(const MonitorInfo& m) {
  return {{"name", m.name},
          {"size", size(m.width, m.height)},
          {"position", position(m.x, m.y)},
          {"workArea", {{"size", size(m.work_width, m.work_height)}, {"position", position(m.work_x, m.work_y)}}},
          {"scaleFactor", m.scale_factor}};
}

// An index outside the list becomes JSON null, which covers the -1 that stands for no monitor. The
// sign is tested before the cast, since a negative index would turn into a huge unsigned one. With
// two monitors, 1 gives the second, while 2 and -1 give null.
json monitor_at(const WindowInfo& w, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < w.monitors.size() ? monitor(w.monitors[index]) : json(nullptr);
}

// Each read command: what it answers from the window's state.
using Read = std::function<Result<json>(const WindowInfo&, const json& args)>;

// Gives the short lambdas below one return type, Result<json>, whether they pass a string, a bool,
// a number or an object.
Result<json> value(json v) { return v; }

// Built once, on the first call. A new read command needs only an entry here, as window_commands
// turns each entry into a served command.
const std::vector<std::pair<std::string, Read>>& reads() {
  static const std::vector<std::pair<std::string, Read>> list = {
      {"title", [](const WindowInfo& w, const json&) { return value(w.title); }},
      {"inner_size", [](const WindowInfo& w, const json&) { return value(size(w.inner_width, w.inner_height)); }},
      {"outer_size", [](const WindowInfo& w, const json&) { return value(size(w.outer_width, w.outer_height)); }},
      {"inner_position", [](const WindowInfo& w, const json&) { return value(position(w.inner_x, w.inner_y)); }},
      {"outer_position", [](const WindowInfo& w, const json&) { return value(position(w.outer_x, w.outer_y)); }},
      {"scale_factor", [](const WindowInfo& w, const json&) { return value(w.scale_factor); }},
      {"is_visible", [](const WindowInfo& w, const json&) { return value(w.visible); }},
      {"is_focused", [](const WindowInfo& w, const json&) { return value(w.focused); }},
      {"is_maximized", [](const WindowInfo& w, const json&) { return value(w.maximized); }},
      {"is_minimized", [](const WindowInfo& w, const json&) { return value(w.minimized); }},
      {"is_fullscreen", [](const WindowInfo& w, const json&) { return value(w.fullscreen); }},
      {"is_decorated", [](const WindowInfo& w, const json&) { return value(w.decorated); }},
      {"is_resizable", [](const WindowInfo& w, const json&) { return value(w.resizable); }},
      {"is_maximizable", [](const WindowInfo& w, const json&) { return value(w.maximizable); }},
      {"is_minimizable", [](const WindowInfo& w, const json&) { return value(w.minimizable); }},
      {"is_closable", [](const WindowInfo& w, const json&) { return value(w.closable); }},
      {"is_always_on_top", [](const WindowInfo& w, const json&) { return value(w.always_on_top); }},
      {"is_enabled", [](const WindowInfo& w, const json&) { return value(w.enabled); }},
      {"theme", [](const WindowInfo& w, const json&) { return value(w.theme); }},
      {"cursor_position", [](const WindowInfo& w, const json&) { return value(position(w.cursor_x, w.cursor_y)); }},
      {"current_monitor", [](const WindowInfo& w, const json&) { return value(monitor_at(w, w.current_monitor)); }},
      {"primary_monitor", [](const WindowInfo& w, const json&) { return value(monitor_at(w, w.primary_monitor)); }},
      {"available_monitors",
       [](const WindowInfo& w, const json&) {
         // Started as an explicit array so that an empty monitor list answers [] and not null.
         json all = json::array();
         for (const auto& m : w.monitors) all.push_back(monitor(m));
         return value(all);
       }},
      {"monitor_from_point",
       [](const WindowInfo& w, const json& args) -> Result<json> {
         // The object test must come first, and each contains before its lookup: args is const, so
         // indexing a missing key would not be allowed. Integers and fractions both pass
         // is_number.
         if (!args.is_object() || !args.contains("x") || !args["x"].is_number() || !args.contains("y") ||
             !args["y"].is_number())
           return error("missing number arguments \"x\" and \"y\"");
         const double x = args["x"].get<double>(), y = args["y"].get<double>();
         // The right and bottom edges are exclusive, so adjoining monitors do not both claim a
         // point: with widths of 1920 side by side from x = 0, 1919.5 is on the first and 1920 on
         // the second. Where monitors overlap, the first in the list wins.
         for (const auto& m : w.monitors)
           if (x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height) return monitor(m);
         // A point on no monitor is a normal answer, not an error.
         return json(nullptr);
       }},
  };
  return list;
}

// The window a call names ({label}), the calling one when it names none.
std::shared_ptr<Window> addressed(App& app, UiCall& call) {
  // A label that is missing or not a string leaves the calling window in place; only a string that
  // names no window is refused.
  std::string label = call.inv.window;
  if (call.inv.args.is_object() && call.inv.args.contains("label") && call.inv.args["label"].is_string())
    label = call.inv.args["label"].get<std::string>();
  auto w = app.windows().get(label);
  // The call is already answered when null is returned, so callers must just return and not answer
  // again.
  if (!w) answer(call).reject("window not found: " + label);
  return w;
}

}  // namespace

CommandDeclarations window_commands() {
  using Scopes = std::vector<PathScope>;
  CommandDeclarations list;
  // Each handler keeps its own copy of the read function and asks the window for its state anew on
  // every call, so answers are not cached. It calls info() directly and so relies on running on
  // the main thread, as Window requires.
  for (const auto& [name, read] : reads())
    list.push_back(serve("plugin:window|" + name, [read](App& app, UiCall& call, const Scopes&) {
      auto w = addressed(app, call);
      if (!w) return;
      auto r = read(w->info(), call.inv.args);
      if (!r) return answer(call).reject(r.error());
      answer(call).resolve(*r);
    }));
  // Takes no label: the answer is an array of all registered labels, in the sorted order of the
  // registry's map.
  list.push_back(serve("plugin:window|get_all_windows",
                       [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.windows().labels()); }));
  // Kept out of reads() because it changes the window instead of reading its WindowInfo. Success
  // answers null, as there is nothing to report.
  list.push_back(serve("plugin:window|internal_toggle_maximize", [](App& app, UiCall& call, const Scopes&) {
    auto w = addressed(app, call);
    if (!w) return;
    if (auto s = w->toggle_maximize(); !s) return answer(call).reject(s.error());
    answer(call).resolve(nullptr);
  }));
  // These two names get a reason in place of a handler.
  leave_out(list, "window", {"activity_name"}, "it answers on Android only");
  leave_out(list, "window", {"scene_identifier"}, "it answers on iOS only");
  return list;
}

}  // namespace ws
