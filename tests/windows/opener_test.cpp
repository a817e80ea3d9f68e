/*
 * Checks which paths folder_to_open admits on Windows, using real folders and a file in a scratch
 * directory. Each row names a path and the exact refusal expected, or none.
 */
#include <gtest/gtest.h>

#include "windows_support.h"
#include "windowshell/opener.h"

using namespace windows_support;

TEST(WindowsOpener, FolderPathChecksFollowWindowsPaths) {
  Scratch scratch;
  const std::string root = utf8(scratch.path());
  fs::create_directories(scratch.path() / L"clips");
  // Outside the ANSI code page: read as UTF-8 or not found at all.
  fs::create_directories(scratch.path() / L"clips \u00fc \u65e5 & $(id)");
  std::ofstream(scratch.path() / L"notes.txt") << "x";
  struct Case {
    const char* name;
    std::string path;
    std::string refusal;  // empty: admitted as given
  };
  // A leading backslash alone lacks the drive, and "C:Windows" depends on that drive's current
  // folder, so neither counts as absolute.
  const std::vector<Case> cases = {
      {"a folder", root + "\\clips", ""},
      {"forward slashes", root + "/clips", ""},
      {"characters beyond the code page", root + "\\clips \xC3\xBC \xE6\x97\xA5 & $(id)", ""},
      {"relative to the current drive's root", "\\Windows", "Cannot open \"\\Windows\": not an absolute path"},
      {"relative to a drive's current folder", "C:Windows", "Cannot open \"C:Windows\": not an absolute path"},
      {"a POSIX path", "/tmp", "Cannot open \"/tmp\": not an absolute path"},
      {"missing", root + "\\none", "Cannot open \"" + root + "\\none\": no such folder"},
      {"a file, not a folder", root + "\\notes.txt", "Cannot open \"" + root + "\\notes.txt\": not a folder"},
  };
  for (const auto& c : cases) {
    auto folder = ws::folder_to_open(c.path);
    if (c.refusal.empty()) {
      ASSERT_TRUE(folder) << c.name << ": " << folder.error();
      // Comparing the wide text shows that the path comes back unchanged: forward slashes stay,
      // and the UTF-8 bytes are converted correctly.
      EXPECT_EQ(folder->wstring(), wide(c.path)) << c.name;
    } else {
      ASSERT_FALSE(folder) << c.name;
      EXPECT_EQ(folder.error(), c.refusal) << c.name;
    }
  }
}
