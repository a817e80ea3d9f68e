// What a page may ask of the application: its name, version, identifier and
// packaging, and the window shell's own version.
#include "platform.h"
#include "ui_commands.h"

namespace ws {

CommandDeclarations app_commands() {
  using Scopes = std::vector<PathScope>;
  CommandDeclarations list = {
      serve("plugin:app|version",
            [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().version.to_string()); }),
      serve("plugin:app|name", [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().product_name); }),
      serve("plugin:app|identifier",
            [](App& app, UiCall& call, const Scopes&) { answer(call).resolve(app.context().identifier); }),
      serve(kShellVersionKey, [](App&, UiCall& call, const Scopes&) { answer(call).resolve(kWindowShellVersion); }),
      serve("plugin:app|bundle_type",
            [](App&, UiCall& call, const Scopes&) {
              const std::string& kind = platform::words().installer_kind;
              answer(call).resolve(kind.empty() ? nlohmann::json(nullptr) : nlohmann::json(kind));
            }),
      // The window shell can make more than one window, even though the program makes one.
      serve("plugin:app|supports_multiple_windows", [](App&, UiCall& call, const Scopes&) { answer(call).resolve(true); }),
  };
  leave_out(list, "app", {"register_listener", "remove_listener"},
            "the shell raises no application events for pages to listen to");
  return list;
}

}  // namespace ws
