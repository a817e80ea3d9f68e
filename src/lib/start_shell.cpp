#include "start_shell.h"

#include <pthread.h>

#include <cstring>
#include <optional>

#include "config/build_app_context.h"
#include "console.h"
#include "dispatch_command.h"
#include "run_events.h"
#include "setup_app.h"
#include "shell_state.h"
#include "windowshell/child_process_facility.h"
#include "windowshell/credentials.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/dialog_facility.h"
#include "windowshell/file_access_facility.h"
#include "windowshell/linux/gtk_event_loop.h"
#include "windowshell/process_exit.h"
#include "windowshell/single_instance_facility.h"
#include "windowshell/updater_facility.h"

namespace vantel {
namespace {

struct ContextJob {
  std::function<ws::AppContext()> build;
  std::optional<ws::AppContext> result;
};

void* run_context_job(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->result = job->build();
  } catch (...) {
    job->result.reset();
  }
  return nullptr;
}

}  // namespace

ws::Result<ws::AppContext> build_context_on_thread(std::function<ws::AppContext()> build, std::size_t stack_size) {
  ContextJob job{std::move(build), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, run_context_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return ws::error(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.result) return ws::error("the generated application context failed during creation");
  return std::move(*job.result);
}

ws::AppBuilder assemble_shell() {
  ws::AppBuilder builder;
  builder.facility(std::make_unique<ws::SingleInstanceFacility>(on_second_instance))
      .facility(std::make_unique<ws::DialogFacility>())
      .facility(std::make_unique<ws::FileAccessFacility>())
      .facility(std::make_unique<ws::ChildProcessFacility>())
      .facility(std::make_unique<ws::UpdaterFacility>())
      .facility(std::make_unique<ws::DeepLinkFacility>())
      .facility(std::make_unique<ws::CredentialsFacility>());
  builder.manage<BackendChild>().manage<ForceQuit>();
  builder.command_handler(dispatch_command).setup(setup_app);
  return builder;
}

void start_shell_with(std::function<ws::AppContext()> build_context, LoopFactory make_loop) {
  reserve_standard_streams();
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
                   ws::create_gtk_event_loop);
}

}  // namespace vantel
