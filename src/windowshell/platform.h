// What a platform folder (linux/, windows/) gives the rest of the shell. The
// shell's logic and the facilities reach the platform only through this
// header and the facilities' own interfaces, never through a platform header.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "credentials.h"
#include "desktop.h"
#include "event_loop.h"
#include "instance_role.h"
#include "result.h"
#include "system_library.h"

namespace ws::platform {

// The main-thread event loop, not yet connected to the window system (its
// open_window_system() opens the display).
Result<std::unique_ptr<EventLoop>> make_event_loop();
// Windows with a web view, menus and the tray icon, on that loop.
Desktop& desktop();

// The words of this build in the updater's platform keys and placeholders.
struct Words {
  std::string os;              // "windows", "linux"
  std::string arch;            // of the build target: "x86_64", "aarch64"...
  std::string installer_kind;  // recorded at packaging ("nsis", "deb"...); empty when none
};
const Words& words();

// The file name of the program `name` on this platform ("vantel-backend", "vantel-backend.exe").
std::string program_file_name(std::string_view name);

// This process: its executable (absolute; empty when it cannot be found),
// its arguments (program name first) and its current folder (empty when
// unreadable).
std::string executable_path();
std::vector<std::string> process_arguments();
std::string current_directory();

// Readies the process before it opens anything: a closed standard stream
// gets a stand-in, so no later file takes its number.
void prepare_process();
// Runs `fn` on a new thread with `stack_size` bytes of stack and waits for
// it; what `fn` throws is thrown here (stack_thread.cpp).
Status run_with_stack(std::size_t stack_size, std::function<void()> fn);
// The platform's part of it: runs `entry(arg)`, which throws nothing, on a
// new thread with that much stack, and waits for it.
Status run_thread_with_stack(std::size_t stack_size, void (*entry)(void*), void* arg);
// Whether `program` can be started in place of this process: a file this
// user may run, built for this machine. The reason when not.
Status check_startable(const std::string& program);
// Starts `program` with `args` (program name first) in place of this
// process. Returns only on failure.
Status restart(const std::string& program, const std::vector<std::string>& args);

using EnvLookup = std::function<const char*(const char*)>;
// The user's home folder.
Result<std::filesystem::path> home_folder(const EnvLookup& getenv);
// The per-user application-data folder ("$APPDATA"), which the program's own
// folder is made in. Never created here.
Result<std::filesystem::path> user_data_folder(const EnvLookup& getenv);
// A new, empty folder under `parent` ("failed to create temporary directory").
Result<std::string> make_temp_folder(const std::string& parent);

// The single-instance role of `identifier` for this start: held here, held by
// a running copy, or neither (the note says why). `folder`: where the role's
// lock lives, on a platform that keeps one in a folder (empty: its own
// choice). Hand-overs to a held role go to `sink`. An error when this start
// cannot go on at all.
Result<InstanceClaim> claim_instance(const std::string& identifier, const std::string& folder, HandoverSink sink);

// Makes the system start `executable` for links of `scheme` (a checked
// scheme name, lower case), for this user.
Status register_scheme_handler(const std::string& scheme, const std::string& identifier,
                               const std::string& product_name, const std::string& executable);

// Starts `command`, whose variable names spawn_child has checked, with its
// standard input, output and error on pipes and no console window of its own.
Result<SpawnedChild> start_child(const Command& command);

// The platform's credential store, its items kept under `identifier`.
std::unique_ptr<CredentialStore> make_credential_store(const std::string& identifier);

// A file of this user only, under the system's temporary folder, with no name
// another program could open it by, and gone once dropped: a download is kept
// in one while it arrives and until it has been used.
class PrivateFile {
 public:
  virtual ~PrivateFile() = default;
  virtual Status append(std::span<const std::uint8_t> bytes) = 0;
  // Everything appended, mapped read-only, valid while the file lives; the
  // file takes nothing more once mapped.
  virtual Result<std::span<const std::uint8_t>> map() = 0;
};
Result<std::unique_ptr<PrivateFile>> make_private_file();

// Installs a verified update package of this platform for the program file
// `program`. Returns when installing does not end the process.
Status install_update_package(std::span<const std::uint8_t> package, const std::string& program);

}  // namespace ws::platform
