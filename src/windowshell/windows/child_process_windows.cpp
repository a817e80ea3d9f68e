// Child processes on Windows: CreateProcess with three pipes that only the
// child inherits, each child in a job of its own, one reader thread per
// output pipe and a waiter that reports the end.
#include <algorithm>
#include <atomic>
#include <cwctype>
#include <latch>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "../child_output.h"
#include "../child_process.h"
#include "../child_process_facility.h"
#include "../platform.h"
#include "../windows_arguments.h"
#include "win32.h"

namespace ws {
namespace {

using win32::Handle;

// The child and the job that holds it with every process it starts.
class WinChild : public CommandChild {
 public:
  WinChild(Handle process, DWORD pid, Handle job, Handle stdin_write)
      : process_(std::move(process)), pid_(pid), job_(std::move(job)), stdin_(std::move(stdin_write)) {}

  // Ends the job; after the child's own end this still ends what it left
  // running, and reports the end.
  Status kill() override {
    std::lock_guard lock(mutex_);
    const bool ended = WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
    if (job_) {
      if (!TerminateJobObject(job_.get(), 1) && !ended) return error(win32::last_error());
    } else if (!ended && !TerminateProcess(process_.get(), 1)) {
      return error(win32::last_error());
    }
    if (ended) return error("the process has already ended");
    return {};
  }
  int pid() const override { return static_cast<int>(pid_); }

  Terminated wait() {
    WaitForSingleObject(process_.get(), INFINITE);
    DWORD code = 0;
    Terminated t;
    if (GetExitCodeProcess(process_.get(), &code)) t.code = static_cast<int>(code);
    return t;
  }

 private:
  Handle process_;
  DWORD pid_;
  Handle job_;  // empty where the system did not let the child into a job of its own
  Handle stdin_;
  std::mutex mutex_;
};

// The child's end as its readers see it. Once it has ended, a reader takes
// only what its pipe holds then: a process the child left behind may keep
// the pipe open, and must not hold back the end.
class ExitWatch {
 public:
  // Called by each reader thread, so that a read it waits in can be cancelled.
  void add_reader() {
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    std::lock_guard lock(mutex_);
    readers_.emplace_back(self);
  }
  bool exited() const { return exited_.load(); }
  void set_exited() { exited_ = true; }
  // A reader may be just about to start its read: the waiter calls this until every reader is done.
  void cancel_reads() {
    std::lock_guard lock(mutex_);
    for (const auto& r : readers_)
      if (r) CancelSynchronousIo(r.get());
  }

 private:
  std::atomic<bool> exited_{false};
  std::mutex mutex_;
  std::vector<Handle> readers_;
};

// Reads one pipe to its end, a batch of lines per read; the pipe closes with `pipe`.
void read_lines(Handle pipe, ExitWatch& watch, const std::shared_ptr<detail::EventChannel>& channel,
                bool error_output) {
  watch.add_reader();
  std::optional<DWORD> left;  // bytes still to read once the child has ended
  auto read = [&](char* buffer, std::size_t size) -> Result<std::size_t> {
    while (true) {
      if (!left && watch.exited()) {
        DWORD held = 0;
        left = PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &held, nullptr) ? held : 0;
      }
      if (left && *left == 0) return std::size_t{0};
      DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, left ? *left : size));
      DWORD n = 0;
      if (ReadFile(pipe.get(), buffer, want, &n, nullptr)) {
        if (left) *left -= std::min(*left, n);
        return static_cast<std::size_t>(n);
      }
      DWORD code = GetLastError();
      // The child closed its end: the pipe is drained.
      if (code == ERROR_BROKEN_PIPE) return std::size_t{0};
      // Cancelled because the child has ended: the loop takes what is left.
      if (code == ERROR_OPERATION_ABORTED) continue;
      return error(win32::error_text(code));
    }
  };
  detail::pump_lines(read, *channel, error_output);
}

// Names compare without regard to case, as Windows compares them.
struct NoCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
  }
};

// The inherited environment with the command's variables put in, as the
// block CreateProcess takes: "NAME=value" entries, sorted, ending in two NULs.
std::wstring environment_block(const Command& command) {
  std::map<std::wstring, std::wstring, NoCase> vars;
  std::vector<std::wstring> hidden;  // "=C:=C:\..." entries of the drives' folders
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* e = env; *e; e += wcslen(e) + 1) {
      std::wstring entry(e);
      if (entry[0] == L'=') {
        hidden.push_back(entry);
        continue;
      }
      auto eq = entry.find(L'=');
      vars[entry.substr(0, eq)] = eq == std::wstring::npos ? L"" : entry.substr(eq + 1);
    }
    FreeEnvironmentStringsW(env);
  }
  for (const auto& [name, value] : command.env) {
    std::wstring n = win32::wide(name);
    vars.erase(n);
    vars[n] = win32::wide(value);
  }
  std::wstring block;
  for (const auto& h : hidden) block += h + L'\0';
  for (const auto& [name, value] : vars) block += name + L'=' + value + L'\0';
  block += L'\0';
  return block;
}

struct Pipe {
  Handle read, write;
  // The child's end is inheritable, the shell's end is not.
  bool open(bool child_reads) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE r = nullptr, w = nullptr;
    if (!CreatePipe(&r, &w, &sa, 0)) return false;
    read.reset(r);
    write.reset(w);
    return SetHandleInformation(child_reads ? write.get() : read.get(), HANDLE_FLAG_INHERIT, 0) != 0;
  }
};

}  // namespace

Result<SpawnedChild> platform::start_child(const Command& command) {
  Pipe in, out, err;
  if (!in.open(true) || !out.open(false) || !err.open(false)) return error(win32::last_error());

  // Only these three handles reach the child, so children started at the
  // same time never hold each other's pipes open.
  HANDLE inherited[] = {in.read.get(), out.write.get(), err.write.get()};
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> storage(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return error(win32::last_error());
  std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, decltype(&DeleteProcThreadAttributeList)> attr_guard(
      attributes, DeleteProcThreadAttributeList);
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                 nullptr, nullptr))
    return error(win32::last_error());

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = in.read.get();
  si.StartupInfo.hStdOutput = out.write.get();
  si.StartupInfo.hStdError = err.write.get();
  si.lpAttributeList = attributes;

  std::vector<std::string> argv{command.program};
  argv.insert(argv.end(), command.args.begin(), command.args.end());
  std::wstring line = win32::wide(windows_command_line(argv));
  std::wstring env = environment_block(command);
  PROCESS_INFORMATION pi{};
  // Started suspended, so that it is in its job before it can start anything.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED,
                      env.data(), nullptr, &si.StartupInfo, &pi))
    return error(win32::last_error());
  Handle job(CreateJobObjectW(nullptr, nullptr));
  // Where the shell's own job forbids a job of the child's, only the child itself can be ended.
  if (job && !AssignProcessToJobObject(job.get(), pi.hProcess)) job.reset();
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);

  auto child = std::make_shared<WinChild>(Handle(pi.hProcess), pi.dwProcessId, std::move(job), std::move(in.write));
  // The child's ends close here, so the pipes end when the child does.
  in.read.reset();
  out.write.reset();
  err.write.reset();
  auto channel = std::make_shared<detail::EventChannel>(3);
  auto watch = std::make_shared<ExitWatch>();
  // The termination follows every line the child wrote before it ended.
  auto readers = std::make_shared<std::latch>(2);
  std::thread([pipe = std::move(out.read), watch, channel, readers]() mutable {
    read_lines(std::move(pipe), *watch, channel, false);
    readers->count_down();
  }).detach();
  std::thread([pipe = std::move(err.read), watch, channel, readers]() mutable {
    read_lines(std::move(pipe), *watch, channel, true);
    readers->count_down();
  }).detach();
  std::thread([child, watch, channel, readers] {
    Terminated t = child->wait();
    watch->set_exited();
    while (!readers->try_wait()) {
      watch->cancel_reads();
      Sleep(20);
    }
    channel->send(t);
    channel->producer_done();
  }).detach();
  return SpawnedChild{child, ChildEventStream(channel)};
}

Status ChildProcessFacility::initialize(App&) { return {}; }

}  // namespace ws
