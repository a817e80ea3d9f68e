// The program the Windows tests start. What it does comes from VANTEL_PROBE,
// so its command line is exactly what a user's start would carry:
//   first      the running copy: holds the single-instance role and writes
//              each hand-over and deep link it gets to VANTEL_PROBE_REPORT
//   second     a later start: hands its command line over (exit 0) or runs
//              as a full copy of its own (exit 3)
//   lines      CR LF lines on standard output and error, then exit 7
//   wait       says "waiting", then sleeps until it is killed
//   leave      starts a "wait" probe that shares its output, says "left <pid>",
//              writes 200 lines and "bye" on standard error, then exit 4
//   hung       holds the single-instance role but never handles a message
//   install    installs the package file named by its argument
//   installer  what the installed package runs: writes its path and
//              arguments to VANTEL_PROBE_REPORT
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "windowshell/app.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/platform.h"
#include "windowshell/process_exit.h"
#include "windowshell/single_instance_facility.h"
#include "windowshell/windows/win32.h"

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

void write_report(const std::string& text) {
  std::ofstream out(std::filesystem::path(ws::win32::wide(env("VANTEL_PROBE_REPORT"))), std::ios::binary | std::ios::app);
  out << text << "\n";
}

ws::AppContext context() {
  ws::AppContext ctx;
  ctx.identifier = "com.vantel.app";
  ctx.plugins = {{"deep-link", {{"desktop", {{"schemes", {"vantel"}}}}}}};
  return ctx;
}

int first() {
  auto loop = ws::platform::make_event_loop();
  if (!loop) return 10;
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(
      [](ws::App& app, const std::vector<std::string>& args, const std::string& dir) {
        std::string line = "handover " + dir;
        for (const auto& a : args) line += "|" + a;
        write_report(line);
        if (auto* links = app.facility<ws::DeepLinkFacility>()) links->handle_command_line(app, args);
        // The event goes out through the loop; the exit request queues behind it.
        app.request_exit(0);
      }));
  b.facility(std::make_unique<ws::DeepLinkFacility>());
  auto app = b.build(context(), std::move(*loop));
  if (!app) return 11;
  (*app)->add_event_sink([](const std::string& event, const nlohmann::json& payload) {
    write_report("event " + event + " " + payload.dump());
  });
  // A test that never sends must not leave this copy behind.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    ws::exit_process(2);
  }).detach();
  return (*app)->run(nullptr);
}

int second() {
  auto loop = ws::platform::make_event_loop();
  if (!loop) return 10;
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>(nullptr));
  auto app = b.build(context(), std::move(*loop));
  // A hand-over ends the process inside the build, with exit code 0.
  if (app) return 3;
  write_report("second: " + app.error());
  return 12;
}

void write_handle(DWORD which, const std::string& text) {
  DWORD n = 0;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
}

int lines() {
  write_handle(STD_OUTPUT_HANDLE, "ready\r\n");
  write_handle(STD_ERROR_HANDLE, "oops\r\n");
  write_handle(STD_OUTPUT_HANDLE, "value=" + env("VANTEL_PROBE_VALUE") + "\r\n");
  write_handle(STD_OUTPUT_HANDLE, "last without end");
  return 7;
}

int leave() {
  std::wstring line = L"\"" + ws::win32::wide(ws::platform::executable_path()) + L"\"";
  SetEnvironmentVariableW(L"VANTEL_PROBE", L"wait");
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 30;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  write_handle(STD_OUTPUT_HANDLE, "left " + std::to_string(pi.dwProcessId) + "\r\n");
  for (int i = 0; i < 200; ++i) write_handle(STD_OUTPUT_HANDLE, "line " + std::to_string(i) + "\r\n");
  write_handle(STD_ERROR_HANDLE, "bye\r\n");
  return 4;
}

int hung() {
  auto loop = ws::platform::make_event_loop();
  if (!loop) return 10;
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::SingleInstanceFacility>([](ws::App&, const auto&, const auto&) {}));
  auto app = b.build(context(), std::move(*loop));
  if (!app) return 11;
  write_report("hung");
  // The hand-over window's thread never looks at its messages again.
  Sleep(60000);
  return 2;
}

int install(const std::vector<std::string>& args) {
  if (args.size() < 2) return 20;
  std::ifstream in(std::filesystem::path(ws::win32::wide(args[1])), std::ios::binary);
  std::vector<std::uint8_t> package((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The installer this starts is this program again, in its other part.
  SetEnvironmentVariableW(L"VANTEL_PROBE", L"installer");
  _putenv_s("VANTEL_PROBE", "installer");
  auto st = ws::platform::install_update_package(package, ws::platform::executable_path());
  write_handle(STD_ERROR_HANDLE, "install failed: " + st.error() + "\n");
  return 21;
}

int installer(const std::vector<std::string>& args) {
  std::string line = "installer " + ws::platform::executable_path();
  for (std::size_t i = 1; i < args.size(); ++i) line += "|" + args[i];
  write_report(line);
  return 0;
}

}  // namespace

int main() {
  const std::string mode = env("VANTEL_PROBE");
  const auto args = ws::platform::process_arguments();
  if (mode == "first") return first();
  if (mode == "second") return second();
  if (mode == "lines") return lines();
  if (mode == "wait") {
    write_handle(STD_OUTPUT_HANDLE, "waiting\r\n");
    Sleep(60000);
    return 0;
  }
  if (mode == "leave") return leave();
  if (mode == "hung") return hung();
  if (mode == "install") return install(args);
  if (mode == "installer") return installer(args);
  return 99;
}
