// The dialog facility's commands: the pickers and the message box, answered
// whenever the user is done with them.
#include "dialog_facility.h"
#include "ui_commands.h"

namespace ws {
namespace {

using Scopes = std::vector<PathScope>;

DialogFacility::Done answer_with(UiCall& call) {
  return [responder = call.inv.responder](Result<nlohmann::json> r) {
    if (!r) return responder->reject(r.error());
    responder->resolve(*r);
  };
}

// A command that parses its options with `parse` and shows its dialog with `show`.
template <class Parse, class Show>
UiCommand dialog(Parse parse, Show show) {
  return [parse, show](App& app, UiCall& call, const Scopes&) {
    auto* dialogs = need<DialogFacility>(app, call);
    if (!dialogs) return;
    auto options = parse(call.inv.args);
    if (!options) return answer(call).reject(options.error());
    (dialogs->*show)(*options, call.parent_window, answer_with(call));
  };
}

}  // namespace

CommandDeclarations dialog_commands() {
  return {
      serve("plugin:dialog|open", dialog(parse_open_dialog_options, &DialogFacility::open)),
      serve("plugin:dialog|save", dialog(parse_save_dialog_options, &DialogFacility::save)),
      serve("plugin:dialog|message", dialog(parse_message_dialog_options, &DialogFacility::message)),
  };
}

}  // namespace ws
