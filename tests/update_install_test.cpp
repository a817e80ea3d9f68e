/*
 * Tests the step of an update that turns downloaded package bytes into something that can be
 * started: telling the package kind, unpacking ZIP archives, building installer command lines and
 * replacing a program file. Archives come either from libzip or, where the headers must hold
 * special or untrue values, from builders that write the records field by field. Both end up as
 * plain byte strings, which the tests pass to the `ws` functions together with a temporary folder.
 * A sorted listing of that folder then shows what a call wrote or left behind. Error texts are
 * compared as well, mostly in full, so changing the wording of a message breaks tests here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <list>

#include "fixtures/update/support.h"
#include "windowshell/linux/program_file.h"
#include "windowshell/platform.h"
#include "windowshell/update_install.h"

using namespace update_support;
using ws::PackageKind;

namespace {

// Copies by the string's own length, so zero bytes inside a package survive.
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// A ZIP archive holding `entries` (name -> contents), made with libzip;
// `stored` keeps the contents uncompressed.
std::string make_zip(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& entries,
                     bool stored = false) {
  // Calls with the same `dir` share this one path and replace each other's file. That is fine
  // because the contents are returned, but the last archive stays in `dir` and appears in later
  // listings of it.
  std::string path = dir / "archive.zip";
  std::filesystem::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("zip_open failed");
  // libzip reads the buffers at zip_close, so they stay alive until then.
  std::list<std::string> keep;
  for (const auto& [name, data] : entries) {
    // A list never moves its elements as it grows. In a vector, growth could relocate short
    // strings and leave earlier sources pointing at stale memory.
    const std::string& copy = keep.emplace_back(data);
    // The final 0 tells libzip not to free the buffer, which belongs to `keep`.
    zip_source_t* src = zip_source_buffer(z, copy.data(), copy.size(), 0);
    zip_int64_t index = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error(zip_strerror(z));
    if (stored) zip_set_file_compression(z, index, ZIP_CM_STORE, 0);
  }
  // The archive is written only here, so it must be closed before the file is read back.
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
  return read_file(path);
}

// Little-endian fields for archives built by hand.
struct Bytes {
  std::string out;
  // Appends the low `size` bytes of `v`, lowest first: n(0x04034b50, 4) gives 50 4B 03 04, the
  // "PK\x03\x04" that opens a local header. Higher bits are dropped silently. Returning the object
  // lets a whole record be written as one chain in field order.
  Bytes& n(std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
    return *this;
  }
  Bytes& text(const std::string& t) {
    out += t;
    return *this;
  }
};

// One stored entry whose sizes and offset sit in ZIP64 fields only.
std::string zip64_archive(const std::string& name, const std::string& data) {
  // The entry is stored, so the checksum of the contents is also that of the bytes in the archive.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
  Bytes b;
  // Local header. The two 0xFFFFFFFF sizes are the ZIP64 sign that the real values are in the
  // extra field.
  b.n(0x04034b50, 4).n(45, 2).n(0, 2).n(0, 2).n(0, 4).n(crc, 4).n(0xFFFFFFFF, 4).n(0xFFFFFFFF, 4);
  // The extra field takes 20 bytes: a 2-byte id (1), a 2-byte length (16) and two 8-byte sizes.
  // Changing its contents means changing both lengths.
  b.n(name.size(), 2).n(20, 2).text(name).n(1, 2).n(16, 2).n(data.size(), 8).n(data.size(), 8).text(data);
  // Offset of the central directory. For "setup.exe" with 5000 bytes it is 30 + 9 + 20 + 5000 =
  // 5059.
  const std::uint64_t directory = b.out.size();
  b.n(0x02014b50, 4).n(45, 2).n(45, 2).n(0, 2).n(0, 2).n(0, 4).n(crc, 4).n(0xFFFFFFFF, 4).n(0xFFFFFFFF, 4);
  // Here the extra field is 28 bytes, because the local header's offset moves into it too: 4 bytes
  // of id and length, then three 8-byte values. The offset is 0, as the entry opens the archive.
  b.n(name.size(), 2).n(28, 2).n(0, 2).n(0, 2).n(0, 2).n(0, 4).n(0xFFFFFFFF, 4).text(name);
  b.n(1, 2).n(24, 2).n(data.size(), 8).n(data.size(), 8).n(0, 8);
  // Both values must be taken before the end records are appended. With the 9-byte name the
  // directory is 46 + 9 + 28 = 83 bytes, so the ZIP64 end record starts at 5059 + 83 = 5142.
  const std::uint64_t directory_size = b.out.size() - directory, end64 = b.out.size();
  // The 44 counts the bytes of this record that follow the length field itself: 2 + 2 + 4 + 4 + 4
  // * 8.
  b.n(0x06064b50, 4).n(44, 8).n(45, 2).n(45, 2).n(0, 4).n(0, 4).n(1, 8).n(1, 8).n(directory_size, 8).n(directory, 8);
  // The locator leads a reader from the end of the file back to the ZIP64 end record, so `end64`
  // has to be exact.
  b.n(0x07064b50, 4).n(0, 4).n(end64, 8).n(1, 4);
  // The classic end record holds only all-ones counts, size and offset, which forces a reader to
  // use the ZIP64 record.
  b.n(0x06054b50, 4).n(0, 2).n(0, 2).n(0xFFFF, 2).n(0xFFFF, 2).n(0xFFFFFFFF, 4).n(0xFFFFFFFF, 4).n(0, 2);
  return b.out;
}

// One entry with the given method and stored bytes, whose headers claim
// `claimed` bytes unpacked (32-bit fields).
std::string claiming_archive(const std::string& name, int method, const std::string& stored, std::uint32_t claimed) {
  Bytes b;
  // The checksum stays 0 and `stored` need not be a valid stream for `method`; the tests using
  // this expect an error about the sizes. Local header and directory repeat the same claim, so the
  // two agree with each other.
  b.n(0x04034b50, 4).n(20, 2).n(0, 2).n(method, 2).n(0, 4).n(0, 4).n(stored.size(), 4).n(claimed, 4);
  b.n(name.size(), 2).n(0, 2).text(name).text(stored);
  // With "setup.exe" and "tiny" the directory starts at 30 + 9 + 4 = 43 and is 46 + 9 = 55 bytes
  // long.
  const std::uint64_t directory = b.out.size();
  b.n(0x02014b50, 4).n(20, 2).n(20, 2).n(0, 2).n(method, 2).n(0, 4).n(0, 4).n(stored.size(), 4).n(claimed, 4);
  b.n(name.size(), 2).n(0, 2).n(0, 2).n(0, 2).n(0, 2).n(0, 4).n(0, 4).text(name);
  const std::uint64_t directory_size = b.out.size() - directory;
  b.n(0x06054b50, 4).n(0, 2).n(0, 2).n(1, 2).n(1, 2).n(directory_size, 4).n(directory, 4).n(0, 2);
  return b.out;
}

// Lists folders as well as files, so an empty folder left behind is noticed too. Sorting makes two
// listings comparable, since the iteration order is unspecified.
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
  // Explicit lengths keep zero bytes and allow cut-off signatures, such as 7 of the 8 MSI bytes. A
  // leading "PK00" counts only when a local header follows, not an end record. "\x7f" and "ELF"
  // are separate literals because the E would otherwise be read as a hex digit.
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
  // One plain argument, one with a space and one with quotes, to show how the two installers'
  // quoting differs. MSI gets all of them in a single property with inner quotes doubled; NSIS
  // gets separate arguments, quoted only where needed, with inner quotes escaped by a backslash.
  const std::vector<std::string> own = {"--minimized", "C:\\Program Files\\x", "say \"hi\""};
  auto msi = ws::msi_passive_command("C:\\Temp\\u\\app.msi", std::string("C:\\Windows"), own);
  EXPECT_EQ(msi.program, "C:\\Windows\\System32\\msiexec.exe");
  EXPECT_THAT(msi.args, testing::ElementsAre("/i", "C:\\Temp\\u\\app.msi", "/passive", "/promptrestart",
                                             "AUTOLAUNCHAPP=True",
                                             "LAUNCHAPPARGS=\"--minimized C:\\Program Files\\x say \"\"hi\"\"\""));
  // Without a Windows folder the bare program name is used, and without arguments the property is
  // still passed, empty.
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
    // Each case gets a fresh folder, so files from one case cannot satisfy or spoil the next.
    auto folder = ws::platform::make_temp_folder(dir.path().string());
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
    // Only path errors promise an empty folder; the "not found" cases are not checked for it.
    // "climbs out" lists the harmless ok.exe first, so an extractor that wrote entries while still
    // checking names would fail here.
    if (!c.ok && c.result.rfind("archive entry", 0) == 0)
      EXPECT_TRUE(files_under(*folder).empty()) << c.what << ": something was written";
  }
  // Looks above the extraction folders: "../evil.exe" resolved from one of them would land
  // directly in `dir`.
  EXPECT_THAT(files_under(dir.path()), testing::Not(testing::Contains(testing::HasSubstr("evil"))));
}

TEST(UpdatePackage, ArchiveFormsAndDamage) {
  TempDir dir;
  // A long run of one letter compresses well and is easy to find again in the stored archive.
  const std::string setup(5000, 'M');
  struct Case {
    const char* what;
    std::string zip;
    std::string error;  // empty: extracts setup.exe with `setup` in it
  };
  std::string stored = make_zip(dir, {{"setup.exe", setup}}, true);
  std::string flipped = stored;
  // Changes one content byte and leaves the sizes alone, so only the checksum can reveal it.
  flipped[flipped.find(setup) + 10] = 'X';
  std::string deflated = make_zip(dir, {{"setup.exe", setup}});
  std::string broken = deflated;
  // The local header takes 30 bytes and the name 9, so without an extra field the data starts at
  // 39 and byte 40 lies inside the deflate stream.
  broken[40] = static_cast<char>(~broken[40]);
  // The end record is 22 bytes, so cutting off 30 also removes the last 8 bytes of the directory.
  const Case cases[] = {
      {"stored", stored, ""},
      {"deflated", deflated, ""},
      {"ZIP64 fields", zip64_archive("setup.exe", setup), ""},
      {"stored bytes changed", flipped, "CRC error in zip entry: setup.exe"},
      {"deflated stream damaged", broken, "*"},
      {"not an archive", std::string("PK\x03\x04 and nothing else", 21), "Not a zip archive"},
      {"directory cut off", deflated.substr(0, deflated.size() - 30), "*"},
  };
  for (const auto& c : cases) {
    auto folder = ws::platform::make_temp_folder(dir.path().string());
    ASSERT_TRUE(folder.ok());
    auto r = ws::extract_installer(bytes_of(c.zip), *folder);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
      EXPECT_EQ(read_file(*r), setup) << c.what;
    } else {
      ASSERT_FALSE(r.ok()) << c.what;
      // "*" accepts whatever error text comes back; only the failure matters.
      if (c.error != "*") EXPECT_EQ(r.error(), c.error) << c.what;
    }
  }
  // The hand-built ZIP64 archive is one that libzip reads too.
  std::string z64 = dir / "z64.zip";
  write_file(z64, zip64_archive("setup.exe", setup));
  int err = 0;
  // ZIP_CHECKCONS adds libzip's stricter consistency checks, which test the builder's offsets and
  // sizes as well.
  zip_t* z = zip_open(z64.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  ASSERT_NE(z, nullptr) << err;
  EXPECT_EQ(zip_get_num_entries(z, 0), 1);
  zip_discard(z);
}

// Crafted archives: every failure leaves no folder behind and says what went
// wrong; entry names are normalised before the installer is looked for.
TEST(UpdatePackage, ACraftedArchiveFailsWholeAndLeavesNoFolder) {
  TempDir dir;
  std::string damaged = make_zip(dir, {{"setup.exe", std::string(5000, 'M')}});
  damaged[40] = static_cast<char>(~damaged[40]);
  // Deflate expands at most about 1032 to 1. These 4194304 bytes could therefore hold the claimed
  // 4000000000, which leaves the total limit to refuse them, whereas the 4 bytes of "tiny" could
  // yield only about 4 KB.
  const std::string noise = std::string(4 << 20, 'n');
  struct Case {
    const char* what;
    std::string zip;
    std::string result;  // the installer's name, or the error text ('*' at the end: a prefix)
    bool ok = false;
  };
  // All archives are built before the loop, so the file `make_zip` leaves in `dir` is already part
  // of each `before` listing.
  const Case cases[] = {
      {"an entry that climbs out", make_zip(dir, {{"setup.exe", "MZ"}, {"../evil.exe", "MZ"}}),
       "archive entry has an unsafe path: ../evil.exe"},
      {"a stream of a file", make_zip(dir, {{"setup.exe:hidden", "MZ"}}),
       "archive entry has an unsafe path: setup.exe:hidden"},
      {"a file, then a folder of that name", make_zip(dir, {{"a", "file"}, {"a/b.txt", "inside"}, {"setup.exe", "MZ"}}),
       "archive holds both a file and a folder named a"},
      {"the same file in another case", make_zip(dir, {{"setup.exe", "MZ"}, {"SETUP.exe", "MZ"}}),
       "archive holds the file SETUP.exe twice"},
      {"4 GB claimed by a few bytes", claiming_archive("setup.exe", 8, "tiny", 4000000000u),
       "Zip entry setup.exe claims 4000000000 bytes, more than its 4 compressed bytes can hold"},
      {"4 GB claimed by 4 MB", claiming_archive("setup.exe", 8, noise, 4000000000u),
       "Zip archive claims more than 2147483648 bytes unpacked (entry setup.exe: 4000000000 bytes)"},
      {"4 GB stored", claiming_archive("setup.exe", 0, "MZ", 4000000000u),
       "Zip archive claims more than 2147483648 bytes unpacked (entry setup.exe: 4000000000 bytes)"},
      {"more bytes than claimed", claiming_archive("setup.exe", 0, "MZ and more", 2),
       "Zip archive inconsistent"},
      {"a damaged deflate stream", damaged, "Zip entry could not be decompressed: setup.exe: *"},
      {"a leading ./", make_zip(dir, {{"./setup.exe", "MZ"}}), "setup.exe", true},
      {"empty and . parts", make_zip(dir, {{"docs//./readme.txt", "r"}, {".//vantel.msi", "msi"}}), "vantel.msi", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = files_under(dir.path());
    auto r = ws::prepare_windows_install(bytes_of(c.zip), dir.path().string(), std::nullopt, {});
    if (c.ok) {
      ASSERT_TRUE(r.ok()) << r.error();
      // For an MSI the program is msiexec and the package follows "/i"; for an .exe the installer
      // is the program itself.
      const auto& installer = c.result.ends_with(".msi") ? r->args[1] : r->program;
      EXPECT_EQ(std::filesystem::path(installer).filename().string(), c.result);
      EXPECT_EQ(std::filesystem::path(installer).parent_path().parent_path(), dir.path());
      // After success the folder stays, since the installer still has to be run from it, so the
      // test removes it.
      std::filesystem::remove_all(std::filesystem::path(installer).parent_path());
      continue;
    }
    ASSERT_FALSE(r.ok());
    if (c.result.ends_with("*")) EXPECT_THAT(r.error(), testing::StartsWith(c.result.substr(0, c.result.size() - 1)));
    else EXPECT_EQ(r.error(), c.result);
    EXPECT_EQ(files_under(dir.path()), before) << "the failed install left something behind";
  }
}

TEST(UpdatePackage, WindowsHandOverWritesThePackageIntoANewFolder) {
  TempDir dir;
  const std::vector<std::string> own = {"--flag"};
  auto nsis = ws::prepare_windows_install(bytes_of("MZ installer"), dir.path().string(), std::nullopt, own);
  ASSERT_TRUE(nsis.ok()) << nsis.error();
  EXPECT_EQ(std::filesystem::path(nsis->program).extension(), ".exe");
  EXPECT_EQ(read_file(nsis->program), "MZ installer");
  EXPECT_THAT(nsis->args, testing::ElementsAre("/P", "/R", "/UPDATE", "/ARGS", "--flag"));

  // The length 12 is the 8 signature bytes plus " msi".
  std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 msi", 12);
  auto msi = ws::prepare_windows_install(bytes_of(cfb), dir.path().string(), std::string("D:\\Win"), own);
  ASSERT_TRUE(msi.ok()) << msi.error();
  EXPECT_EQ(msi->program, "D:\\Win\\System32\\msiexec.exe");
  EXPECT_EQ(std::filesystem::path(msi->args[1]).extension(), ".msi");
  EXPECT_EQ(read_file(msi->args[1]), cfb);
  // Two calls with the same parent must not share a folder.
  EXPECT_NE(std::filesystem::path(msi->args[1]).parent_path(), std::filesystem::path(nsis->program).parent_path());

  auto zipped = ws::prepare_windows_install(bytes_of(make_zip(dir, {{"setup.exe", "MZ"}})), dir.path().string(),
                                            std::nullopt, own);
  ASSERT_TRUE(zipped.ok()) << zipped.error();
  EXPECT_EQ(std::filesystem::path(zipped->program).filename(), "setup.exe");
  EXPECT_EQ(zipped->args[0], "/P");

  // An ELF file is a known kind, yet it is refused for a Windows install.
  EXPECT_EQ(ws::prepare_windows_install(bytes_of("\x7f" "ELF"), dir.path().string(), std::nullopt, own).error(),
            "invalid updater binary format");
  // The parent folder must already exist; it is not created on the way.
  EXPECT_EQ(ws::prepare_windows_install(bytes_of("MZ"), dir / "missing/folder", std::nullopt, own).error(),
            "failed to create temporary directory");
}

TEST(UpdatePackage, ProgramFileIsReplacedWhole) {
  TempDir dir;
  std::string program = dir / "vantel";
  write_file(program, "old");
  // A mode unlike the usual 0755 shows whether the old file's permissions are carried over.
  chmod(program.c_str(), 0700);
  ASSERT_TRUE(ws::replace_program_file(program, bytes_of("\x7f" "ELF new")).ok());
  EXPECT_EQ(read_file(program), "\x7f" "ELF new");
  struct stat st {};
  stat(program.c_str(), &st);
  // The old mode is kept and execute permission is added for everybody: 0700 | 0111 = 0711. Read
  // permission is not widened.
  EXPECT_EQ(st.st_mode & 0777, 0711u);
  // No temporary file may remain beside the program.
  EXPECT_THAT(files_under(dir.path()), testing::ElementsAre("vantel"));

  auto missing = ws::replace_program_file(dir / "no/such/vantel", bytes_of("x"));
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error(), testing::HasSubstr("could not create a file beside"));
}

TEST(UpdatePackage, OnlyAProgramThatCanStartHereIsRestarted) {
  TempDir dir;
  EXPECT_TRUE(ws::platform::check_startable("/proc/self/exe").ok());
  // 64 bytes is the size of a 64-bit ELF header. Starting from the running test's own header gives
  // values valid on this machine, so each variant below differs in one respect.
  std::string header(64, '\0');
  std::ifstream("/proc/self/exe", std::ios::binary).read(header.data(), 64);
  auto startable = [&](const std::string& name, std::string bytes, mode_t mode) {
    std::string path = dir / name;
    write_file(path, bytes);
    chmod(path.c_str(), mode);
    return ws::platform::check_startable(path);
  };
  // Without any execute bit even root is denied, so this holds whoever runs the tests.
  auto not_executable = startable("plain", header, 0644);
  ASSERT_FALSE(not_executable.ok());
  EXPECT_THAT(not_executable.error(), testing::HasSubstr("cannot be started: Permission denied"));
  std::string foreign = header;
  // Bytes 18 and 19 hold the machine type, low byte first: 62 is x86-64 and 183 is AArch64.
  // Picking the one that is not the host's keeps the file foreign on either.
  foreign[18] = static_cast<char>(foreign[18] == 62 ? 183 : 62);
  foreign[19] = 0;
  EXPECT_THAT(startable("foreign", foreign, 0755).error(), testing::StartsWith("the new program is built for "));
  std::string library = header;
  library[16] = 1;  // a relocatable object, no program
  library[17] = 0;
  EXPECT_EQ(startable("object", library, 0755).error(), "the new program is not an executable");
  // The kernel could run a script with its execute bit set, but an update must be an ELF program.
  EXPECT_EQ(startable("script", "#!/bin/sh\n", 0755).error(), "invalid updater binary format");
  EXPECT_THAT(ws::platform::check_startable(dir / "missing").error(), testing::HasSubstr("is not a file"));
}
