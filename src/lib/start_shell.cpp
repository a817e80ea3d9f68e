/*
 * Takes the program from entry to exit. The context is built first, on a thread with its own stack
 * size, then the facilities and state are assembled, the event loop is made and the app runs on
 * it. A step that returns an error ends the program through ws::fail, and the loop's return code
 * becomes the exit code.
 */
#include "start_shell.h"

#include <optional>

#include "config/build_app_context.h"
#include "dispatch_command.h"
#include "run_events.h"
#include "setup_app.h"
#include "shell_state.h"
#include "windowshell/child_process_facility.h"
#include "windowshell/credentials.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/dialog_facility.h"
#include "windowshell/file_access_facility.h"
#include "windowshell/platform.h"
#include "windowshell/process_exit.h"
#include "windowshell/single_instance_facility.h"
#include "windowshell/updater_facility.h"

namespace vantel {

ws::Result<ws::AppContext> build_context_on_thread(std::function<ws::AppContext()> build, std::size_t stack_size) {
  std::optional<ws::AppContext> result;
  auto ran = ws::platform::run_with_stack(stack_size, [&] {
    try {
      // An exception leaving a thread's function would terminate the process. Caught here, it
      // becomes an empty result and so the general error below; a development URL that is not
      // http, for instance, ends that way.
      result = build();
    } catch (...) {
      result.reset();
    }
  });
  if (!ran) return ws::error("unable to create thread with 8MiB stack: " + ran.error());
  if (!result) return ws::error("the generated application context failed during creation");
  return std::move(*result);
}

ws::AppBuilder assemble_shell() {
  ws::AppBuilder builder;
  // on_second_instance looks up the deep-link facility and start_backend the child-process one, so
  // dropping either registration loses that function.
  builder.facility(std::make_unique<ws::SingleInstanceFacility>(on_second_instance))
      .facility(std::make_unique<ws::DialogFacility>())
      .facility(std::make_unique<ws::FileAccessFacility>())
      .facility(std::make_unique<ws::ChildProcessFacility>())
      .facility(std::make_unique<ws::UpdaterFacility>())
      .facility(std::make_unique<ws::DeepLinkFacility>())
      .facility(std::make_unique<ws::CredentialsFacility>());
  // on_run_event fetches both by type, so they must be managed before the app runs.
  builder.manage<BackendChild>().manage<ForceQuit>();
  builder.command_handler(dispatch_command).setup(setup_app);
  return builder;
}

void start_shell_with(std::function<ws::AppContext()> build_context, LoopFactory make_loop) {
  ws::platform::prepare_process();
  auto context = build_context_on_thread(std::move(build_context));
  if (!context) ws::fail(context.error());

  ws::AppBuilder builder = assemble_shell();
  auto loop = make_loop();
  if (!loop) ws::fail("error while building the application: " + loop.error());
  auto app = builder.build(std::move(*context), std::move(*loop));
  if (!app) ws::fail("error while building the application: " + app.error());

  int code = (*app)->run(on_run_event);
  ws::exit_process(code);
}

void start_shell() {
  start_shell_with([] { return config::build_app_context(config::embedded_asset_table()); },
                   ws::platform::make_event_loop);
}

}  // namespace vantel
