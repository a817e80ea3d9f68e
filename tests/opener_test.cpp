/*
 * Checks which paths ws::folder_to_open admits, using a scratch tree of folders, a file and links.
 * An admitted path must come back unchanged and a refused one with its exact message. The tree
 * exists as long as its Folders object, so the object has to outlive the cases built from its
 * root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "windowshell/opener.h"

namespace fs = std::filesystem;

namespace {

struct Folders {
  fs::path root;
  Folders() {
    // An array and not a pointer to a literal, since mkdtemp writes the name it chose into it.
    char tmpl[] = "/tmp/vantel-opener-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root / "clips");
    // The test spells this name out again, and the two must stay equal byte for byte.
    fs::create_directories(root / "odd \"names\" & $(id); `x` #%?*\n\xC3\xBC");
    std::ofstream(root / "notes.txt") << "x";
    fs::create_directory_symlink(root / "clips", root / "link-to-clips");
    // The target is not created; a symbolic link can be made without one.
    fs::create_symlink(root / "gone", root / "dangling");
  }
  ~Folders() { fs::remove_all(root); }
};

}  // namespace

TEST(Opener, FolderPathChecks) {
  Folders f;
  const std::string r = f.root.string();
  const std::string odd = r + "/odd \"names\" & $(id); `x` #%?*\n\xC3\xBC";
  struct Case {
    const char* name;
    std::string path;
    std::string refusal;  // empty: admitted as given
  };
  // The length 8 keeps the NUL and the seven characters after it; without it the string would end
  // at once. Read as a C string, that path would be the root folder, which exists.
  const std::vector<Case> cases = {
      {"a folder", r + "/clips", ""},
      {"a folder with a trailing slash", r + "/clips/", ""},
      {"odd characters, quotes, shell syntax and a line feed", odd, ""},
      {"a link to a folder", r + "/link-to-clips", ""},
      {"dots that stay a folder", r + "/clips/../clips", ""},
      {"relative", "clips", "Cannot open \"clips\": not an absolute path"},
      {"relative with dots", "../clips", "Cannot open \"../clips\": not an absolute path"},
      {"home with a tilde", "~/clips", "Cannot open \"~/clips\": not an absolute path"},
      {"empty", "", "Cannot open \"\": not an absolute path"},
      {"a file URI", "file://" + r + "/clips", "Cannot open \"file://" + r + "/clips\": not an absolute path"},
      {"missing", r + "/none", "Cannot open \"" + r + "/none\": no such folder"},
      {"below a file", r + "/notes.txt/x", "Cannot open \"" + r + "/notes.txt/x\": no such folder"},
      {"a dangling link", r + "/dangling", "Cannot open \"" + r + "/dangling\": no such folder"},
      {"a file, not a folder", r + "/notes.txt", "Cannot open \"" + r + "/notes.txt\": not a folder"},
      {"a device, not a folder", "/dev/null", "Cannot open \"/dev/null\": not a folder"},
      {"a NUL that would cut the path to another folder", r + std::string("\0/../etc", 8),
       "Cannot open the folder: its path holds a NUL character"},
  };
  for (const auto& c : cases) {
    auto folder = ws::folder_to_open(c.path);
    if (c.refusal.empty()) {
      ASSERT_TRUE(folder) << c.name << ": " << folder.error();
      // The trailing slash, the dots and the link name all stay: the path is checked but not
      // rewritten.
      EXPECT_EQ(folder->string(), c.path) << c.name;
    } else {
      ASSERT_FALSE(folder) << c.name;
      EXPECT_EQ(folder.error(), c.refusal) << c.name;
    }
  }
}
