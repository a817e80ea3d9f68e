// One running copy on Windows: a named mutex held for the life of the
// process, and a hidden hand-over window that later starts send their
// command line to with WM_COPYDATA.
#include <memory>

#include "../app.h"
#include "../handover_text.h"
#include "../single_instance_facility.h"
#include "win32.h"

namespace ws {
namespace {

// What the hand-over window gets at its creation and keeps until it goes.
struct HandoverTarget {
  App* app;
  SingleInstanceFacility::Callback callback;
};

LRESULT CALLBACK handover_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_DESTROY:
      delete reinterpret_cast<HandoverTarget*>(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0));
      return 0;
    case WM_COPYDATA: {
      auto* target = reinterpret_cast<HandoverTarget*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lp);
      if (!target || !copy) return 1;
      auto handover = read_handover_message(copy->dwData, copy->lpData, copy->cbData);
      if (handover && target->callback) target->callback(*target->app, handover->args, handover->directory);
      return 1;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::wstring wide16(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

struct SingleInstanceFacility::Platform {
  win32::Handle mutex;
  HWND window = nullptr;

  ~Platform() {
    if (window) DestroyWindow(window);
  }
};

void SingleInstanceFacility::PlatformDeleter::operator()(Platform* p) const { delete p; }

SingleInstanceFacility::~SingleInstanceFacility() = default;

bool SingleInstanceFacility::is_primary() const { return platform_ && platform_->window; }

Status SingleInstanceFacility::initialize(App& app) {
  const std::string& id = app.context().identifier;
  if (id.empty()) return {};
  const SingleInstanceNames names = single_instance_names(id);
  const std::wstring mutex_name = wide16(names.mutex), class_name = wide16(names.window_class),
                     title = wide16(names.window_title);

  win32::Handle mutex(CreateMutexW(nullptr, TRUE, mutex_name.c_str()));
  if (!mutex) return error("cannot create the single-instance mutex: " + win32::last_error());
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    HWND running = FindWindowW(class_name.c_str(), title.c_str());
    // A copy that holds the name but shows no hand-over window cannot take
    // the arguments: this one starts as a full copy of its own.
    if (!running) return {};
    CopyData message = handover_message(options_.directory(), options_.arguments());
    COPYDATASTRUCT copy{};
    copy.dwData = message.data_id;
    copy.cbData = static_cast<DWORD>(message.text.size());
    copy.lpData = message.text.data();
    DWORD_PTR answer = 0;
    const UINT wait = static_cast<UINT>(options_.answer_time.count());
    if (!SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL, wait, &answer)) {
      // A copy that is there but hung: neither hand over nor start a second
      // shell beside it.
      DWORD pid = 0;
      GetWindowThreadProcessId(running, &pid);
      return error(no_answer_text(static_cast<int>(pid), options_.answer_time));
    }
    mutex.reset();
    options_.exit(0);
    return error("handed over to the running copy");
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = handover_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name.c_str();
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return error("cannot register the hand-over window class: " + win32::last_error());
  auto* target = new HandoverTarget{&app, on_second_instance_};
  HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_TOOLWINDOW,
                                class_name.c_str(), title.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), target);
  if (!window) {
    delete target;
    return error("cannot create the hand-over window: " + win32::last_error());
  }
  SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  platform_.reset(new Platform{std::move(mutex), window});
  return {};
}

}  // namespace ws
