// The shell facility's commands for pages: opening an address with the
// system's default program, within the opener's pattern, and showing a local
// folder in the file manager.
#include "opener.h"
#include "ui_commands.h"

namespace ws {

// Each handler reads its "path" argument, checks it, acts, and answers the call once: a rejection
// with the first failure's text, or null on success.
CommandDeclarations opener_commands() {
  using Scopes = std::vector<PathScope>;
  return {
      serve("plugin:shell|open",
            [](App&, UiCall& call, const Scopes&) {
              auto target = text_arg(call.inv.args, "path");
              if (!target) return answer(call).reject(target.error());
              // An absent or null "with" passes; any other value is refused rather than silently
              // ignored.
              if (call.inv.args.contains("with") && !call.inv.args["with"].is_null())
                return answer(call).reject("opening with a chosen program is not supported");
              if (!open_admitted(*target))
                return answer(call).reject("Not allowed to open \"" + *target +
                                           "\": only mailto:, tel:, http and https addresses can be opened");
              auto st = open_with_default_program(*target);
              if (!st) return answer(call).reject(st.error());
              answer(call).resolve(nullptr);
            }),
      serve(kOpenFolderKey,
            [](App&, UiCall& call, const Scopes&) {
              auto path = text_arg(call.inv.args, "path");
              if (!path) return answer(call).reject(path.error());
              auto folder = folder_to_open(*path);
              if (!folder) return answer(call).reject(folder.error());
              // Shows the path that folder_to_open returned, not the raw argument.
              auto st = show_folder(*folder);
              if (!st) return answer(call).reject(st.error());
              answer(call).resolve(nullptr);
            }),
  };
}

}  // namespace ws
