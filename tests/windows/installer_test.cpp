/*
 * Checks how an update package is recognised and its installer started. For zip and NSIS packages,
 * install() runs a probe process that performs the installation; the started installer is a test
 * program too and writes a report file with its own path and arguments. The tests parse that
 * report and then remove the folder the package was unpacked into. The MSI case only prepares the
 * command and starts nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "windows_support.h"
#include "windowshell/update_install.h"

using namespace windows_support;
using testing::ElementsAre;

namespace {

std::vector<std::uint8_t> file_bytes(const fs::path& p) {
  std::string s = read_text(p);
  return {s.begin(), s.end()};
}

fs::path beside_tests(const wchar_t* name) { return fs::path(wide(probe_path())).parent_path() / name; }

// "installer <path>|<arg>|..." as the installer reported itself.
struct Report {
  fs::path program;
  std::vector<std::string> args;
};
// Gives nothing until the report is complete. The final line break serves as the end mark, so a
// file still being written is simply read again later.
std::optional<Report> installer_report(const fs::path& file) {
  std::string text = read_text(file);
  if (text.rfind("installer ", 0) != 0 || text.back() != '\n') return std::nullopt;
  // Drops the 10 characters of "installer " and the final line break, 11 in all.
  text = text.substr(10, text.size() - 11);
  Report r;
  std::size_t start = 0;
  bool first = true;
  // Splits at the bars: "a.exe|/P|/R" gives the program a.exe and the arguments /P and /R. The
  // piece after the last bar is handled before the loop ends.
  while (true) {
    std::size_t bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (first) r.program = fs::path(wide(piece));
    else r.args.push_back(piece);
    first = false;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return r;
}

// Installs `package` in a probe of its own, which must end with exit code 0
// once the installer has been started; the installer's report then tells
// where it ran and with what.
Report install(const fs::path& package, const Scratch& dir) {
  const fs::path report = dir.path() / L"installer.txt";
  auto installing = start_probe("install", {utf8(package)}, {{"VANTEL_PROBE_REPORT", utf8(report)}});
  EXPECT_EQ(installing->wait(), 0);
  std::optional<Report> r;
  // The installer runs on after the probe has ended, so its report is polled for; the lambda
  // leaves the parsed report in `r`.
  EXPECT_TRUE(eventually([&] { return (r = installer_report(report)).has_value(); })) << read_text(report);
  // An empty report after a failure lets the caller's expectations fail instead of reading an
  // empty optional.
  return r.value_or(Report{});
}

// The installer may still be ending and hold its file open for a moment.
void remove_when_free(const fs::path& folder) {
  EXPECT_TRUE(eventually([&] {
    // With an error code, remove_all reports a locked file as a value and not by throwing, so the
    // attempt can be repeated.
    std::error_code ec;
    fs::remove_all(folder, ec);
    return !ec;
  })) << "cannot remove " << utf8(folder);
}

fs::path temp_folder() {
  wchar_t temp[MAX_PATH + 1];
  // The returned path ends with a backslash, which is why the zip test takes parent_path() of it
  // before comparing folders.
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return fs::path(std::wstring(temp, n));
}

}  // namespace

TEST(WindowsInstaller, ZipPackageIsExtractedIntoANewFolderAndItsSetupStarted) {
  Scratch dir;
  const fs::path package = beside_tests(L"installer.zip");
  ASSERT_EQ(ws::classify_package(file_bytes(package)), ws::PackageKind::Zip);
  Report r = install(package, dir);
  EXPECT_EQ(r.program.filename(), L"vantel-setup.exe");
  const fs::path folder = r.program.parent_path();
  EXPECT_EQ(folder.parent_path(), temp_folder().parent_path());
  EXPECT_EQ(folder.filename().wstring().rfind(L"vantel-update-", 0), 0u);
  EXPECT_TRUE(fs::exists(folder / L"readme.txt"));
  // The probe's own argument, the package path, is handed on to the installer after /ARGS.
  EXPECT_THAT(r.args, ElementsAre("/P", "/R", "/UPDATE", "/ARGS", utf8(package)));
  remove_when_free(folder);
}

TEST(WindowsInstaller, NsisPackageIsWrittenAsAnExeAndStarted) {
  Scratch dir;
  const fs::path package = dir.path() / L"package with blanks.bin";
  // The probe program itself serves as the package: it is a Windows executable, so it is
  // classified as NSIS, and it can report when started.
  fs::copy_file(fs::path(wide(probe_path())), package);
  ASSERT_EQ(ws::classify_package(file_bytes(package)), ws::PackageKind::Nsis);
  Report r = install(package, dir);
  EXPECT_EQ(r.program.filename(), L"installer.exe");
  EXPECT_EQ(r.program.parent_path().filename().wstring().rfind(L"vantel-update-", 0), 0u);
  // The argument with blanks arrives as one.
  EXPECT_THAT(r.args, ElementsAre("/P", "/R", "/UPDATE", "/ARGS", utf8(package)));
  remove_when_free(r.program.parent_path());
}

TEST(WindowsInstaller, MsiPackageGoesToTheSystemsMsiexec) {
  Scratch dir;
  const char* root = std::getenv("SYSTEMROOT");
  ASSERT_NE(root, nullptr);
  std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 msi", 12);
  auto msi = ws::prepare_windows_install({reinterpret_cast<const std::uint8_t*>(cfb.data()), cfb.size()},
                                         utf8(dir.path()), std::string(root), {"--minimized"});
  ASSERT_TRUE(msi.ok()) << msi.error();
  EXPECT_EQ(msi->program, std::string(root) + "\\System32\\msiexec.exe");
  EXPECT_NE(GetFileAttributesW(wide(msi->program).c_str()), INVALID_FILE_ATTRIBUTES) << "no msiexec at " << msi->program;
  // Must hold before args[1] and back() are used below.
  ASSERT_EQ(msi->args.size(), 6u);
  // The package is written to a file unchanged, and its path is the second argument.
  EXPECT_EQ(read_text(fs::path(wide(msi->args[1]))), cfb);
  EXPECT_EQ(fs::path(wide(msi->args[1])).extension(), L".msi");
  // The app's own arguments travel inside one quoted installer property.
  EXPECT_EQ(msi->args.back(), "LAUNCHAPPARGS=\"--minimized\"");

  // A Linux executable matches no known package kind and is refused.
  const std::uint8_t elf[] = {0x7f, 'E', 'L', 'F'};
  EXPECT_EQ(ws::prepare_windows_install(elf, utf8(dir.path()), std::nullopt, {}).error(),
            "invalid updater binary format");
}
