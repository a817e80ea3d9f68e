// Private files on Windows: a file in the user's temporary folder that no
// other handle may open while it is in use and that the system deletes once
// it is closed; mapped with a read-only file mapping.
#include <algorithm>
#include <random>

#include "../platform.h"
#include "win32.h"

namespace ws::platform {
namespace {

using win32::Handle;

class WindowsPrivateFile : public PrivateFile {
 public:
  explicit WindowsPrivateFile(Handle file) : file_(std::move(file)) {}
  // The view goes first, in the body; file_ closes after it as a member, and that close lets the
  // system delete the file.
  ~WindowsPrivateFile() override {
    if (view_) UnmapViewOfFile(view_);
  }

  Status append(std::span<const std::uint8_t> bytes) override {
    // The view covers the file as it was when mapped, so the size must not change afterwards.
    if (view_) return error("the file is mapped and takes nothing more");
    while (!bytes.empty()) {
      DWORD n = 0;
      // WriteFile takes a 32-bit count, so a write is capped at 1 GiB; 2.5 GiB take at least three
      // rounds.
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      if (!WriteFile(file_.get(), bytes.data(), want, &n, nullptr))
        return error("could not write the temporary file: " + win32::last_error());
      // A write may take less than asked; the rest goes in the next round, and size_ counts only
      // what was written.
      bytes = bytes.subspan(n);
      size_ += n;
    }
    return {};
  }

  Result<std::span<const std::uint8_t>> map() override {
    // Windows refuses to map an empty file, so this case gives an empty span. No view is made, and
    // append() still works afterwards.
    if (size_ == 0) return std::span<const std::uint8_t>{};
    if (!view_) {
      // The two zeros for the size mean the file's present length. The mapping handle may close at
      // the end of this block because the view keeps the mapping alive.
      Handle mapping(CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
      if (!mapping) return error("could not map the temporary file: " + win32::last_error());
      view_ = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
      if (!view_) return error("could not map the temporary file: " + win32::last_error());
    }
    // Later calls return the same view; the span is valid only as long as this object.
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(view_), size_);
  }

 private:
  Handle file_;
  std::size_t size_ = 0;
  void* view_ = nullptr;
};

}  // namespace

Result<std::unique_ptr<PrivateFile>> make_private_file() {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) return error("could not find the temporary folder: " + win32::last_error());
  std::random_device seed;
  std::mt19937_64 gen((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^ GetCurrentProcessId());
  static const wchar_t* hex = L"0123456789abcdef";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring path(temp, n);
    path += L"vantel-download-";
    for (int i = 0; i < 12; ++i) path += hex[gen() & 15];
    // Share mode 0 keeps other opens out, and CREATE_NEW fails rather than opening a file that is
    // already there. Handle turns the failure value into an empty handle, which the next line
    // tests.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (file) return std::unique_ptr<PrivateFile>(new WindowsPrivateFile(std::move(file)));
    // Only a clash of names is tried again, up to 100 names in all; other errors end the loop.
    if (GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return error("could not create a temporary file: " + win32::last_error());
}

}  // namespace ws::platform
