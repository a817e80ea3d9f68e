// The platform interface on Windows: the Win32 loop, the process's own
// command line and module, known folders, and the installer hand-over.
#include "win32.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <random>

#include "../platform.h"
#include "../process_exit.h"
#include "../update_install.h"
#include "../windows_arguments.h"
#include "win_event_loop.h"

namespace ws::platform {

namespace fs = std::filesystem;

namespace {

// The web view of this platform (WebView2) is not part of this build, so
// there is no window to make; every call says so.
class WindowlessDesktop : public Desktop {
 public:
  Result<std::shared_ptr<Window>> create_window(App&, const WindowOptions& options) override {
    return error("window \"" + options.label + "\" needs WebView2, which this build does not include");
  }
  Result<std::shared_ptr<Menu>> create_menu(const std::vector<MenuItem>&) override {
    return error("menus are not part of this build");
  }
  Status create_tray(App&, TrayOptions) override { return error("the tray icon is not part of this build"); }
};

// Finds a folder by its id; `what` only words the error. The HRESULT is printed as an unsigned
// number, so 0x80070002 shows as 2147942402.
Result<fs::path> known_folder(REFKNOWNFOLDERID id, const char* what) {
  PWSTR path = nullptr;
  HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  if (FAILED(hr)) {
    // The system may set the pointer even on failure, and the caller has to free it in both cases.
    if (path) CoTaskMemFree(path);
    return error(std::string("the ") + what + " folder is not known: " + win32::error_text(static_cast<DWORD>(hr)));
  }
  fs::path out(path);
  CoTaskMemFree(path);
  return out;
}

// Copies the UTF-8 bytes one by one into a plain string. path::string() would go through the
// process's code page instead and could lose characters.
std::string utf8_of(const fs::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace

Result<std::unique_ptr<EventLoop>> make_event_loop() { return create_win_event_loop(); }

Desktop& desktop() {
  static WindowlessDesktop d;
  return d;
}

const Words& words() {
  static const Words w{"windows", "x86_64", "nsis"};
  return w;
}

std::string program_file_name(std::string_view name) { return std::string(name) + ".exe"; }

std::string executable_path() {
  std::wstring buf(MAX_PATH, L'\0');
  while (true) {
    // A buffer that is too small gets a cut-off path and n equal to its size, so only n < size
    // proves the path whole. The buffer doubles until then: 260, 520, 1040. Failure gives an empty
    // string.
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return win32::narrow(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

// The program's name comes first, as on the command line; callers that want only the arguments
// must drop it. A command line that cannot be split gives an empty list.
std::vector<std::string> process_arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  if (!argv) return out;
  for (int i = 0; i < count; ++i) out.push_back(win32::narrow(argv[i]));
  // The array and its strings are one block, so this single call frees both, and only after the
  // strings are converted.
  LocalFree(argv);
  return out;
}

std::string current_directory() {
  // Asked with no buffer, the system returns the size including the NUL; the second call returns
  // the length without it. For "C:\a" that is 5, then 4.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  return n ? win32::narrow(std::wstring_view(buf.data(), n)) : std::string();
}

void prepare_process() {}

// Runs entry(arg) on a new thread and blocks until it returns. The Status says only whether the
// thread could be started, nothing of what entry did.
Status run_thread_with_stack(std::size_t stack_size, void (*entry)(void*), void* arg) {
  struct Start {
    void (*entry)(void*);
    void* arg;
  } start{entry, arg};
  win32::Handle thread(CreateThread(
      nullptr, stack_size,
      [](LPVOID s) -> DWORD {
        auto* st = static_cast<Start*>(s);
        st->entry(st->arg);
        return 0;
      },
      &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) return error(win32::last_error());
  // The new thread reads `start` from this stack frame, so the function must not return before
  // that thread has ended.
  WaitForSingleObject(thread.get(), INFINITE);
  return {};
}

// `args` is the whole argv, program name included; if it is empty, `program` stands in as the
// name. A Status comes back only when the start failed, otherwise this process exits.
Status restart(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv = args;
  if (argv.empty()) argv.push_back(program);
  // CreateProcessW may write into the command line, so `line` must be a modifiable string of its
  // own.
  std::wstring app = win32::wide(program), line = win32::wide(windows_command_line(argv));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(app.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return error("could not restart " + program + ": " + win32::last_error());
  // Closing these handles only gives up this process's hold on them; the new process runs on.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  exit_process(0);
}

// The lookup is ignored: the folder comes from the system's known folders, not from environment
// variables.
Result<fs::path> home_folder(const EnvLookup&) { return known_folder(FOLDERID_Profile, "user profile"); }

Result<fs::path> user_data_folder(const EnvLookup&) {
  return known_folder(FOLDERID_RoamingAppData, "roaming application data");
}

Result<std::string> make_temp_folder(const std::string& parent) {
  std::random_device seed;
  std::mt19937_64 gen((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^ GetCurrentProcessId());
  static const char* hex = "0123456789abcdef";
  // Going through u8string makes the path read `parent` as UTF-8 rather than in the process's code
  // page.
  const fs::path base(std::u8string(parent.begin(), parent.end()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "vantel-update-";
    for (int i = 0; i < 12; ++i) name += hex[gen() & 15];
    fs::path folder = base / name;
    // Creating the folder is also the test that the name is free, so no other process can take it
    // between a check and the creation.
    if (CreateDirectoryW(folder.c_str(), nullptr)) return utf8_of(folder);
    // Only a name already taken is worth another try; other errors, such as a missing parent,
    // would meet each new name too.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return error("failed to create temporary directory");
}

Status check_startable(const std::string& program) {
  // Installers start the new program here; this only says whether the file is there.
  DWORD attributes = GetFileAttributesW(win32::wide(program).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return error("the new program " + program + " is not a file");
  return {};
}

namespace {

// Owns one load of the module and gives it up in the destructor. Pointers from function() must not
// be used after this object is gone; a name the module does not export gives null.
class WindowsLibrary : public Library {
 public:
  explicit WindowsLibrary(HMODULE module) : module_(module) {}
  ~WindowsLibrary() override { FreeLibrary(module_); }
  void* function(const char* name) const override {
    return reinterpret_cast<void*>(GetProcAddress(module_, name));
  }

 private:
  HMODULE module_;
};

}  // namespace

Result<std::unique_ptr<Library>> open_library(const std::string& file) {
  HMODULE module = LoadLibraryW(win32::wide(file).c_str());
  if (!module) return error("cannot load " + file + ": " + win32::last_error());
  return std::unique_ptr<Library>(new WindowsLibrary(module));
}

Status install_update_package(std::span<const std::uint8_t> package, const std::string&) {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return error("failed to create temporary directory");
  std::optional<std::string> system_root;
  if (const char* root = std::getenv("SYSTEMROOT")) system_root = root;
  std::vector<std::string> own = process_arguments();
  // The first entry is this program's own name; only the arguments after it are passed on.
  if (!own.empty()) own.erase(own.begin());
  WS_TRY_ASSIGN(const auto command,
                prepare_windows_install(package, win32::narrow(std::wstring_view(temp, n)), system_root, own));
  // The installer takes over from here: it is started and not waited for.
  std::wstring program = win32::wide(command.program), args = win32::wide(join_arguments(command.args));
  ShellExecuteW(nullptr, L"open", program.c_str(), args.c_str(), nullptr, SW_SHOW);
  exit_process(0);
}

}  // namespace ws::platform
