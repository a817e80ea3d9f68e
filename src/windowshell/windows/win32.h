// The Win32 headers with the shell's settings, and the conversions its
// calls need.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

#include "../utf8.h"

namespace ws::win32 {

// wchar_t is 16 bits on Windows, so the UTF-16 units carry over one to one; a character beyond
// U+FFFF stays a pair.
inline std::wstring wide(std::string_view utf8) {
  std::u16string s = utf8_to_utf16(utf8);
  return std::wstring(s.begin(), s.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The system's text for an error code, with the code itself.
inline std::string error_text(DWORD code) {
  wchar_t* buf = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buf, hence the
  // cast of &buf and the LocalFree. IGNORE_INSERTS leaves placeholders such as %1 alone, as no
  // arguments are given.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text = n ? narrow(std::wstring_view(buf, n)) : std::string("error");
  if (buf) LocalFree(buf);
  // System texts usually end in a full stop and a line break; without them code 5 reads "Access is
  // denied (os error 5)" in English.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text + " (os error " + std::to_string(code) + ")";
}
// Call this right after the failed call, since other system calls may replace the thread's error
// code.
inline std::string last_error() { return error_text(GetLastError()); }

// Closes a kernel handle when it goes.
class Handle {
 public:
  Handle() = default;
  // Some calls report failure as INVALID_HANDLE_VALUE, others as null; both become null here, so
  // one test covers them.
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& o) noexcept : h_(o.release()) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // The caller takes over the handle and has to close it.
  HANDLE release() { return std::exchange(h_, nullptr); }
  void reset(HANDLE h = nullptr) {
    if (h_) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace ws::win32
