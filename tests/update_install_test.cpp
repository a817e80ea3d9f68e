#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <list>

#include "fixtures/update/support.h"
#include "windowshell/update_install.h"

using namespace update_support;
using ws::PackageKind;

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A ZIP archive holding `entries` (name -> contents), made with libzip.
std::string make_zip(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string path = dir / "archive.zip";
  std::filesystem::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open failed");
  // libzip reads the buffers at zip_close, so they stay alive until then.
  std::list<std::string> keep;
  for (const auto& [name, data] : entries) {
    const std::string& copy = keep.emplace_back(data);
    zip_source_t* src = zip_source_buffer(z, copy.data(), copy.size(), 0);
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error(zip_strerror(z));
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
  return read_file(path);
}

std::vector<std::string> files_under(const std::filesystem::path& root) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    out.push_back(std::filesystem::relative(e.path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(UpdatePackage, KindByFirstBytes) {
  struct Case {
    std::string bytes;
    PackageKind kind;
  };
  const Case cases[] = {
      {std::string("PK\x03\x04rest", 8), PackageKind::Zip},
      {std::string("PK\x05\x06", 4), PackageKind::Zip},
      {std::string("PK\x07\x08", 4), PackageKind::Zip},
      {std::string("PK00PK\x03\x04", 8), PackageKind::Zip},
      {std::string("PK00PK\x05\x06", 8), PackageKind::Unknown},
      {std::string("PK\x01\x02", 4), PackageKind::Unknown},
      {"MZ\x90", PackageKind::Nsis},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00", 9), PackageKind::Msi},
      {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A", 7), PackageKind::Unknown},
      {std::string("\x7f" "ELF\x02", 5), PackageKind::Elf},
      {"M", PackageKind::Unknown},
      {"", PackageKind::Unknown},
      {"#!/bin/sh", PackageKind::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(ws::classify_package(bytes_of(c.bytes)), c.kind) << c.bytes;
}

TEST(UpdatePackage, PassiveInstallerCommandLines) {
  const std::vector<std::string> own = {"--minimized", "C:\\Program Files\\x", "say \"hi\""};
  auto msi = ws::msi_passive_command("C:\\Temp\\u\\app.msi", std::string("C:\\Windows"), own);
  EXPECT_EQ(msi.program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_THAT(msi.args, testing::ElementsAre("/i", "C:\\Temp\\u\\app.msi", "/passive", "/promptrestart",
                                             "AUTOLAUNCHAPP=True",
                                             "LAUNCHAPPARGS=\"--minimized C:\\Program Files\\x say \"\"hi\"\"\""));
  EXPECT_EQ(ws::msi_passive_command("a.msi", std::nullopt, {}).program, "msiexec.exe");
  EXPECT_EQ(ws::msi_passive_command("a.msi", std::nullopt, {}).args.back(), "LAUNCHAPPARGS=\"\"");

  auto nsis = ws::nsis_passive_command("C:\\Temp\\u\\setup.exe", own);
  EXPECT_EQ(nsis.program, "C:\\Temp\\u\\setup.exe");
  EXPECT_THAT(nsis.args, testing::ElementsAre("/P", "/R", "/UPDATE", "/ARGS", "--minimized",
                                              "\"C:\\Program Files\\x\"", "\"say \\\"hi\\\"\""));
  EXPECT_EQ(ws::join_arguments(ws::nsis_passive_command("s.exe", {}).args), "/P /R /UPDATE /ARGS");
}

TEST(UpdatePackage, ZipPackagesExtractOnlyInsideTheirFolder) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    std::string result;  // installer's name in the folder, or the error text
    bool ok;
  };
  const Case cases[] = {
      {"one exe", {{"readme.txt", "r"}, {"vantel-setup.exe", "MZ..."}}, "vantel-setup.exe", true},
      {"msi", {{"vantel.msi", "msi"}}, "vantel.msi", true},
      {"upper-case extension", {{"SETUP.EXE", "MZ"}}, "binary for the current target not found in the archive", false},
      {"nested only", {{"sub/setup.exe", "MZ"}}, "binary for the current target not found in the archive", false},
      {"climbs out", {{"ok.exe", "MZ"}, {"../evil.exe", "MZ"}}, "archive entry has an unsafe path: ../evil.exe", false},
      {"climbs out deeper", {{"a/../../evil.exe", "MZ"}}, "archive entry has an unsafe path: a/../../evil.exe", false},
      {"absolute", {{"/tmp/evil.exe", "MZ"}}, "archive entry has an unsafe path: /tmp/evil.exe", false},
      {"backslashes", {{"..\\evil.exe", "MZ"}}, "archive entry has an unsafe path: ..\\evil.exe", false},
      {"drive letter", {{"C:evil.exe", "MZ"}}, "archive entry has an unsafe path: C:evil.exe", false},
  };
  for (const auto& c : cases) {
    auto zip = make_zip(dir, c.entries);
    auto folder = ws::make_temp_folder(dir.path().string());
    ASSERT_TRUE(folder.ok());
    auto r = ws::extract_installer(bytes_of(zip), *folder);
    if (c.ok) {
      ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
      EXPECT_EQ(std::filesystem::path(*r).filename().string(), c.result) << c.what;
      EXPECT_EQ(std::filesystem::path(*r).parent_path().string(), *folder) << c.what;
    } else {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error(), c.result) << c.what;
    }
    if (!c.ok && c.result.rfind("archive entry", 0) == 0)
      EXPECT_TRUE(files_under(*folder).empty()) << c.what << ": something was written";
  }
  EXPECT_THAT(files_under(dir.path()), testing::Not(testing::Contains(testing::HasSubstr("evil"))));
}

TEST(UpdatePackage, WindowsHandOverWritesThePackageIntoANewFolder) {
  TempDir dir;
  const std::vector<std::string> own = {"--flag"};
  auto nsis = ws::prepare_windows_install(bytes_of("MZ installer"), dir.path().string(), std::nullopt, own);
  ASSERT_TRUE(nsis.ok()) << nsis.error();
  EXPECT_EQ(std::filesystem::path(nsis->program).extension(), ".exe");
  EXPECT_EQ(read_file(nsis->program), "MZ installer");
  EXPECT_THAT(nsis->args, testing::ElementsAre("/P", "/R", "/UPDATE", "/ARGS", "--flag"));

  std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 msi", 12);
  auto msi = ws::prepare_windows_install(bytes_of(cfb), dir.path().string(), std::string("D:\\Win"), own);
  ASSERT_TRUE(msi.ok()) << msi.error();
  EXPECT_EQ(msi->program, "D:\\Win\\System32\\msiexec.exe");
  EXPECT_EQ(std::filesystem::path(msi->args[1]).extension(), ".msi");
  EXPECT_EQ(read_file(msi->args[1]), cfb);
  EXPECT_NE(std::filesystem::path(msi->args[1]).parent_path(), std::filesystem::path(nsis->program).parent_path());

  auto zipped = ws::prepare_windows_install(bytes_of(make_zip(dir, {{"setup.exe", "MZ"}})), dir.path().string(),
                                            std::nullopt, own);
  ASSERT_TRUE(zipped.ok()) << zipped.error();
  EXPECT_EQ(std::filesystem::path(zipped->program).filename(), "setup.exe");
  EXPECT_EQ(zipped->args[0], "/P");

  EXPECT_EQ(ws::prepare_windows_install(bytes_of("\x7f" "ELF"), dir.path().string(), std::nullopt, own).error(),
            "invalid updater binary format");
  EXPECT_EQ(ws::prepare_windows_install(bytes_of("MZ"), dir / "missing/folder", std::nullopt, own).error(),
            "failed to create temporary directory");
}

TEST(UpdatePackage, ProgramFileIsReplacedWhole) {
  TempDir dir;
  std::string program = dir / "vantel";
  write_file(program, "old");
  chmod(program.c_str(), 0700);
  ASSERT_TRUE(ws::replace_program_file(program, bytes_of("\x7f" "ELF new")).ok());
  EXPECT_EQ(read_file(program), "\x7f" "ELF new");
  struct stat st {};
  stat(program.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0711u);
  EXPECT_THAT(files_under(dir.path()), testing::ElementsAre("vantel"));

  auto missing = ws::replace_program_file(dir / "no/such/vantel", bytes_of("x"));
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), testing::HasSubstr("could not create a file beside"));
}
