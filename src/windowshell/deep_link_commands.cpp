// The deep-link facility's commands: the link the program was started with,
// and registering a scheme (the program's own business, not given to pages).
#include "deep_link_facility.h"
#include "ui_commands.h"

namespace ws {

CommandDeclarations deep_link_commands() {
  using Scopes = std::vector<PathScope>;
  return {
      serve("plugin:deep-link|get_current",
            [](App& app, UiCall& call, const Scopes&) {
              auto* links = need<DeepLinkFacility>(app, call);
              if (!links) return;
              auto current = links->current();
              answer(call).resolve(current ? nlohmann::json(*current) : nlohmann::json(nullptr));
            }),
      serve("plugin:deep-link|register",
            [](App& app, UiCall& call, const Scopes&) {
              auto* links = need<DeepLinkFacility>(app, call);
              if (!links) return;
              auto scheme = text_arg(call.inv.args, "protocol");
              if (!scheme) return answer(call).reject(scheme.error());
              auto st = links->register_scheme(app, *scheme);
              if (!st) return answer(call).reject(st.error());
              answer(call).resolve(nullptr);
            }),
  };
}

}  // namespace ws
