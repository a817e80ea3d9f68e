// The single-instance role on Windows: a named mutex held for the life of the
// process, and a hidden hand-over window that later starts send their
// command line to with WM_COPYDATA (handover_text.h).
#include <memory>

#include "../handover_text.h"
#include "../platform.h"
#include "win32.h"

namespace ws::platform {
namespace {

LRESULT CALLBACK handover_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_DESTROY:
      delete reinterpret_cast<HandoverSink*>(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0));
      return 0;
    case WM_COPYDATA: {
      auto* sink = reinterpret_cast<HandoverSink*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (!sink || !copy) return 1;
      auto handover = read_handover_message(copy->dwData, copy->lpData, copy->cbData);
      // The answer is this message's result, which the system hands back.
      if (handover && *sink) (*sink)(std::move(*handover), [] { return true; });
      return 1;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::wstring wide16(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

class MutexAndWindow : public InstanceRole {
 public:
  MutexAndWindow(win32::Handle mutex, HWND window) : mutex_(std::move(mutex)), window_(window) {}
  ~MutexAndWindow() override { DestroyWindow(window_); }

 private:
  win32::Handle mutex_;
  HWND window_;
};

class WindowOfRunningCopy : public RunningCopy {
 public:
  WindowOfRunningCopy(win32::Handle mutex, HWND window) : mutex_(std::move(mutex)), window_(window) {}
  HandoverResult hand_over(const Handover& h, std::chrono::milliseconds answer_time) override {
    CopyData message = handover_message(h.directory, h.args);
    COPYDATASTRUCT copy{};
    copy.dwData = message.data_id;
    copy.cbData = static_cast<DWORD>(message.text.size());
    copy.lpData = message.text.data();
    DWORD_PTR answer = 0;
    const UINT wait = static_cast<UINT>(answer_time.count());
    if (SendMessageTimeoutW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, wait, &answer))
      return {HandoverResult::Handled};
    DWORD pid = 0;
    GetWindowThreadProcessId(window_, &pid);
    return {HandoverResult::TimedOut, static_cast<int>(pid)};
  }

 private:
  win32::Handle mutex_;  // this start's own handle of the name, let go with it
  HWND window_;
};

}  // namespace

Result<InstanceClaim> claim_instance(const std::string& identifier, const std::string&, HandoverSink sink) {
  const SingleInstanceNames names = single_instance_names(identifier);
  const std::wstring mutex_name = wide16(names.mutex), class_name = wide16(names.window_class),
                     title = wide16(names.window_title);

  win32::Handle mutex(CreateMutexW(nullptr, TRUE, mutex_name.c_str()));
  if (!mutex) return error("cannot create the single-instance mutex: " + win32::last_error());
  const bool held_elsewhere = GetLastError() == ERROR_ALREADY_EXISTS;
  InstanceClaim claim;
  if (held_elsewhere) {
    // A copy that holds the name but shows no hand-over window cannot take
    // the arguments: this one starts as a full copy of its own.
    if (HWND running = FindWindowW(class_name.c_str(), title.c_str()))
      claim.running = std::make_unique<WindowOfRunningCopy>(std::move(mutex), running);
    return claim;
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = handover_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return error("cannot register the hand-over window class: " + win32::last_error());
  auto* target = new HandoverSink(std::move(sink));
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                                class_name.c_str(), title.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), target);
  if (!window) {
    delete target;
    return error("cannot create the hand-over window: " + win32::last_error());
  }
  SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  claim.role = std::make_unique<MutexAndWindow>(std::move(mutex), window);
  claim.takes_handovers = true;
  return claim;
}

}  // namespace ws::platform
