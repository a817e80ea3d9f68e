/*
 * Runs the single-instance hand-over between real processes: the tests start probes in a chosen
 * mode, look for the running copy by its window, and judge the outcome by exit codes and the
 * probe's report file. The window and mutex names are the same in every test, so tests run side by
 * side would find each other's copies.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windows_support.h"
#include "windowshell/handover_text.h"

using namespace windows_support;
using testing::HasSubstr;

namespace {

const wchar_t* kClass = L"com.vantel.app-sic";
const wchar_t* kTitle = L"com.vantel.app-siw";

}  // namespace

TEST(WindowsSingleInstance, LaterStartHandsItsCommandLineToTheRunningCopy) {
  // Declared before the probes, so destroyed after them: a probe still running is terminated
  // before the folder with its report is removed.
  Scratch dir;
  const fs::path report = dir.path() / L"first.txt";
  auto first = start_probe("first", {}, {{"VANTEL_PROBE_REPORT", utf8(report)}});
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] { return (window = FindWindowW(kClass, kTitle)) != nullptr; }))
      << "the running copy shows no hand-over window";

  // The hand-over window: a popup that is never activated and, layered
  // without content, never drawn. It can be found before it is shown.
  EXPECT_TRUE(eventually([&] {
    return (GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_VISIBLE)) == (WS_POPUP | WS_VISIBLE);
  })) << "style " << std::hex << GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  for (LONG_PTR style : std::initializer_list<LONG_PTR>{WS_EX_NOACTIVATE, WS_EX_TRANSPARENT, WS_EX_LAYERED, WS_EX_TOOLWINDOW})
    EXPECT_EQ(ex & style, style);

  // Copy-data of another kind is answered and changes nothing.
  std::string other = "C:\\x|ignored";
  COPYDATASTRUCT stray{7, static_cast<DWORD>(other.size() + 1), other.data()};
  // SendMessageW returns only once the window's thread has dealt with the message, so this one is
  // handled before the second copy starts. Taken as a hand-over, it would put "ignored" in the
  // report.
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&stray)), 1);

  auto second = start_probe("second", {"vantel://install?bundle=abc"}, {}, dir.path());
  EXPECT_EQ(second->wait(), 0) << "a later start ends with 0 once it has handed over";
  EXPECT_EQ(first->wait(), 0);

  // Read after the first copy has ended, when both its hand-over line and the event that follows
  // through its loop are written.
  const std::string got = read_text(report);
  // The second copy's folder, its program name as written, its argument.
  EXPECT_THAT(got, HasSubstr("handover " + utf8(dir.path()) + "|" + probe_path() + "|vantel://install?bundle=abc\n"))
      << got;
  EXPECT_THAT(got, HasSubstr("event deep-link://new-url [\"vantel://install?bundle=abc\"]")) << got;
  EXPECT_THAT(got, testing::Not(HasSubstr("ignored")));
}

// Windows folder and program names cannot hold "|", a link can: the running
// copy gets the link whole, in the text form every version sends.
TEST(WindowsSingleInstance, ALinkWithBarsReachesTheRunningCopyWhole) {
  Scratch dir;
  const fs::path report = dir.path() / L"first.txt";
  auto first = start_probe("first", {}, {{"VANTEL_PROBE_REPORT", utf8(report)}});
  ASSERT_TRUE(eventually([&] { return FindWindowW(kClass, kTitle) != nullptr; }))
      << "the running copy shows no hand-over window";

  auto second = start_probe("second", {"vantel://open?x=a|b"}, {}, dir.path());
  EXPECT_EQ(second->wait(), 0);
  EXPECT_EQ(first->wait(), 0);
  const std::string got = read_text(report);
  EXPECT_THAT(got, HasSubstr("handover " + utf8(dir.path()) + "|" + probe_path() + "|vantel://open?x=a|b\n")) << got;
  // The probe joins arguments with "|" itself, so the hand-over line would read the same for a
  // split link. The event tells them apart: one JSON string holding a|b.
  EXPECT_THAT(got, HasSubstr("event deep-link://new-url [\"vantel://open?x=a|b\"]")) << got;
}

TEST(WindowsSingleInstance, NameHeldWithoutAWindowStartsAFullCopy) {
  const auto names = ws::single_instance_names("com.vantel.app");
  ws::win32::Handle held(CreateMutexW(nullptr, TRUE, std::wstring(names.mutex.begin(), names.mutex.end()).c_str()));
  ASSERT_TRUE(held);
  // A window left by another copy could take the arguments, and the probe would then end with 0
  // instead of 3.
  ASSERT_EQ(FindWindowW(kClass, kTitle), nullptr);
  auto copy = start_probe("second", {"vantel://install?bundle=abc"});
  EXPECT_EQ(copy->wait(), 3) << "with nobody to take the arguments, the copy runs on its own";
}

TEST(WindowsSingleInstance, ALaterStartGivesUpOnARunningCopyThatDoesNotAnswer) {
  Scratch dir;
  const fs::path report = dir.path() / L"second.txt";
  auto hung = start_probe("hung", {});
  HWND window = nullptr;
  ASSERT_TRUE(eventually([&] { return (window = FindWindowW(kClass, kTitle)) != nullptr; }));
  DWORD running = 0;
  GetWindowThreadProcessId(window, &running);

  const auto started = std::chrono::steady_clock::now();
  auto second = start_probe("second", {"vantel://install?bundle=abc"}, {{"VANTEL_PROBE_REPORT", utf8(report)}});
  // 12 is the probe's code for a failed build; 0 would mean a hand-over, 3 a full copy and -1 no
  // end within 30 seconds.
  EXPECT_EQ(second->wait(std::chrono::seconds(30)), 12) << "it neither handed over nor ran as a copy of its own";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // The hung probe is not given this report path, so its own "hung" line stays out and the whole
  // text can be compared.
  EXPECT_EQ(read_text(report), "second: single-instance: another copy of the program is running (process " +
                                   std::to_string(running) + ") but did not answer within 5 s\n");
}
