// The updater against hosts that misbehave: ones that stop or trickle, and
// bodies far larger than a manifest, plain or as a gzip bomb.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "fixtures/update/update_host.h"

using namespace update_support;
using testing::HasSubstr;

namespace {

// `bytes` in the gzip format, as a host sends a body with "Content-Encoding: gzip".
std::string gzip(const std::string& bytes) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string random_bytes(std::size_t n) {
  std::mt19937_64 gen(42);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// This process's "RssAnon", in KiB: memory that is not a file's pages.
long anonymous_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

// The line of /proc/self/maps whose range holds `p`.
std::string mapping_of(const void* p) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && from <= at && at < to) return line;
  }
  return {};
}

class UpdateLimits : public testing::Test {
 protected:
  UpdateHost host;

  // A stall counts after `window` here (1 s, so that the stall tests are
  // quick); the tests that expect a transfer to finish keep the real window.
  std::unique_ptr<ws::Updater> updater_with(std::chrono::seconds window, const std::string& endpoint = "") {
    auto s = host.settings();
    s.stall = {window, 100};
    if (!endpoint.empty()) s.endpoints = {endpoint};
    return std::move(*ws::Updater::build(s));
  }
  std::unique_ptr<ws::Updater> quick_updater(const std::string& endpoint = "") {
    return updater_with(std::chrono::seconds(1), endpoint);
  }
  std::unique_ptr<ws::Updater> updater() { return updater_with(ws::StallRule{}.window); }
};

}  // namespace

TEST_F(UpdateLimits, AHostThatStopsOrTricklesFailsTheCheckInsteadOfHoldingIt) {
  SilentListener silent;
  const std::string url = host.server.url("/latest.json");
  const std::string body = R"({"version":"2.9.0","url":"https://h/p","signature":"s"})" + std::string(200, ' ');
  struct Case {
    const char* what;
    nlohmann::json route;  // null: the endpoint is the silent listener
    std::string error;
    nlohmann::json moved = nullptr;  // the route of "/moved", where a redirect leads
  };
  const nlohmann::json redirect = {{"status", 302}, {"headers", {{"Location", "/moved"}}}};
  const std::string in_body = "error reading the response body of url (" + url + "): less than 100 bytes a second for 1 s";
  const Case cases[] = {
      {"takes the connection and never speaks", nullptr, "error sending request for url (" + silent.url("/latest.json") + ")"},
      {"reads the request and never answers", {{"stall", "answer"}}, "error sending request for url (" + url + ")"},
      {"stops in the middle of the body", {{"body", body}, {"stall", "body"}, {"stall_after", 20}}, in_body},
      {"sends a byte at a time", {{"body", body}, {"chunk", 1}, {"delay", 0.2}}, in_body},
      // A redirect is no answer yet: what counts is where it leads.
      {"redirects to one that never answers", redirect, "error sending request for url (" + url + ")",
       {{"stall", "answer"}}},
      {"redirects to one that stops in the body", redirect, in_body,
       {{"body", body}, {"stall", "body"}, {"stall_after", 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ws::Updater> updater;
    if (c.route.is_null()) {
      updater = quick_updater(silent.url("/latest.json"));
    } else {
      host.server.route_as("/latest.json", c.route);
      if (!c.moved.is_null()) host.server.route_as("/moved", c.moved);
      updater = quick_updater();
    }
    auto r = updater->check();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST_F(UpdateLimits, ASlowDownloadThatKeepsMovingFinishes) {
  // 60 KB at about 10 KB a second: three times the stall window, yet always
  // moving (a window of 2 s leaves a busy machine room for a pause).
  const std::string package = elf_package(random_bytes(60000));
  host.offer("2.9.0", package);
  host.server.route_as("/pkg", {{"chunk", 1000}, {"delay", 0.1}}, &package);
  auto updater = updater_with(std::chrono::seconds(2));
  auto found = updater->check();
  ASSERT_TRUE(found.ok() && found->has_value()) << (found ? "no update" : found.error());
  auto verified = updater->download_verified(**found);
  ASSERT_TRUE(verified.ok()) << verified.error();
  EXPECT_EQ(std::string(verified->bytes.begin(), verified->bytes.end()), package);
}

TEST_F(UpdateLimits, ADownloadThatStopsOrTricklesFails) {
  const std::string package = elf_package(random_bytes(4000));
  const std::string in_body = "error reading the response body of url (" + host.server.url("/pkg") +
                              "): less than 100 bytes a second for 1 s";
  struct Case {
    const char* what;
    nlohmann::json route;
    std::string error;
  };
  const Case cases[] = {
      {"never answers", {{"stall", "answer"}}, "error sending request for url (" + host.server.url("/pkg") + ")"},
      {"stops in the middle", {{"stall", "body"}, {"stall_after", 1000}}, in_body},
      {"sends a byte at a time", {{"chunk", 1}, {"delay", 0.2}}, in_body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.offer("2.9.0", package);
    host.server.route_as("/pkg", c.route, &package);
    auto updater = quick_updater();
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    auto r = updater->download_verified(**found);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST_F(UpdateLimits, AManifestIsCappedAfterDecoding) {
  const std::string url = host.server.url("/latest.json");
  const std::string too_large =
      "error reading the response body of url (" + url + "): larger than " + std::to_string(ws::kMaxManifestBytes) + " bytes";
  const std::string manifest = R"({"version":"2.9.0","url":"https://h/p","signature":"s"})";
  // 64 MiB of blanks after a valid start: about 64 KB on the wire.
  const std::string bomb = gzip(manifest + std::string(64 << 20, ' '));
  ASSERT_LT(bomb.size(), ws::kMaxManifestBytes);
  const std::string small = gzip(manifest);
  struct Case {
    const char* what;
    nlohmann::json route;
    const std::string* bytes;
    std::string error;  // empty: the manifest is read
  };
  const nlohmann::json gzipped = {{"headers", {{"Content-Encoding", "gzip"}}}};
  const Case cases[] = {
      {"a body of 2 GB", {{"repeat", 2LL << 30}}, nullptr, too_large},
      {"a gzip bomb", gzipped, &bomb, too_large},
      {"a gzip manifest of normal size", gzipped, &small, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.server.route_as("/latest.json", c.route, c.bytes);
    auto r = updater()->check();
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << r.error();
      ASSERT_TRUE(r->has_value());
      EXPECT_EQ((*r)->version, "2.9.0");
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.error);
    }
  }
}

// The package goes to a file of its own as it arrives: a file nobody can open
// by name, read back mapped, and never the process's own memory.
TEST_F(UpdateLimits, APackageIsKeptInAPrivateFileAndCheckedThere) {
  const std::string package = elf_package(random_bytes(32 << 20));
  host.offer("2.9.0", package);
  auto updater = this->updater();
  auto found = updater->check();
  ASSERT_TRUE(found.ok() && found->has_value());

  const long before = anonymous_kib();
  auto verified = updater->download_verified(**found);
  const long after = anonymous_kib();
  ASSERT_TRUE(verified.ok()) << verified.error();
  ASSERT_EQ(verified->bytes.size(), package.size());
  EXPECT_EQ(std::memcmp(verified->bytes.data(), package.data(), package.size()), 0);
  EXPECT_LT(after - before, 8 << 10) << "the download grew the process by " << (after - before) << " KiB";
  const void* where = verified->bytes.data();
  const std::string mapping = mapping_of(where);
  EXPECT_THAT(mapping, HasSubstr("(deleted)")) << "the package is not a nameless file's mapping: " << mapping;
  verified = ws::error("dropped");
  EXPECT_THAT(mapping_of(where), testing::Not(HasSubstr("(deleted)"))) << "the package's file outlived it";

  // A package whose signature fails is dropped with its file.
  MinisignKey other(host.dir, "other");
  host.offer("2.9.0", package, &other);
  found = updater->check();
  ASSERT_TRUE(found.ok() && found->has_value());
  auto refused = updater->download_verified(**found);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "The signature was created with a different key than the one provided");
  std::size_t temporary = 0;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    auto target = std::filesystem::read_symlink(fd.path(), ec).string();
    if (target.find("(deleted)") != std::string::npos) ++temporary;
  }
  EXPECT_EQ(temporary, 0u) << "a package file is still open";
}

namespace {

// This process's peak resident memory since the last reset, in KiB.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
// The peak starts again from what the process holds now.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

// A package of 2 GiB is refused at the size limit, before the download when
// the host says its size and once the limit has come when it does not; either
// way memory stays flat, and nothing is kept.
TEST_F(UpdateLimits, APackageAboveTheLimitIsRefusedWithFlatMemory) {
  constexpr long long kPackage = 2LL << 30;
  const std::string refused = "error reading the response body of url (" + host.server.url("/pkg") + "): larger than " +
                              std::to_string(ws::kMaxPackageBytes) + " bytes";
  struct Case {
    const char* what;
    nlohmann::json route;
  };
  const Case cases[] = {
      {"its size given", {{"repeat", kPackage}}},
      {"its size not given", {{"repeat", kPackage}, {"length", false}, {"chunk", 1 << 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.offer("2.9.0", elf_package("small"));
    host.server.route_as("/pkg", c.route);
    auto updater = this->updater();
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    reset_peak();
    const long before = peak_kib();
    auto r = updater->download_verified(**found);
    const long grew = peak_kib() - before;
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), refused);
    EXPECT_LT(grew, 64 << 10) << "the download grew the process by " << grew << " KiB";
  }
}

// A prehashed signature is checked as the package streams in: a package of
// 200 MiB is verified without the process ever holding it.
TEST_F(UpdateLimits, APrehashedPackageIsCheckedAsItStreamsWithFlatMemory) {
  constexpr std::size_t kPackage = 200 << 20;
  const std::string file = host.dir / "large.bin";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, 'x');  // what the server's "repeat" sends
    for (std::size_t i = 0; i < kPackage / block.size(); ++i) out << block;
  }
  struct Case {
    const char* what;
    bool tampered;
  };
  for (const Case c : {Case{"as signed", false}, Case{"one byte more", true}}) {
    SCOPED_TRACE(c.what);
    host.manifest("2.9.0", host.key.sign(file));
    host.server.route_as("/pkg", {{"repeat", kPackage + (c.tampered ? 1 : 0)}});
    auto updater = this->updater();
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    reset_peak();
    const long before = peak_kib();
    auto verified = updater->download_verified(**found);
    const long grew = peak_kib() - before;
    if (c.tampered) {
      ASSERT_FALSE(verified.ok());
      EXPECT_EQ(verified.error(), "The signature verification failed");
    } else {
      ASSERT_TRUE(verified.ok()) << verified.error();
      EXPECT_EQ(verified->bytes.size(), kPackage);
    }
    EXPECT_LT(grew, 64 << 10) << "the check grew the process by " << grew << " KiB";
  }
  std::filesystem::remove(file);
}

// The legacy form signs the whole package: it is checked over the mapped file.
TEST_F(UpdateLimits, ALegacySignatureIsCheckedOverTheMappedPackage) {
  const std::string package = elf_package(random_bytes(4 << 20));
  const std::string file = host.dir / "legacy.bin";
  write_file(file, package);
  struct Case {
    const char* what;
    std::string served;
    std::string error;  // empty: verified
  };
  std::string tampered = package;
  tampered[tampered.size() / 2] ^= 1;
  const Case cases[] = {
      {"as signed", package, ""},
      {"tampered", tampered, "The signature verification failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.manifest("2.9.0", host.key.sign(file, /*legacy=*/true));
    host.server.route_bytes("/pkg", 200, c.served);
    auto updater = this->updater();
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    auto verified = updater->download_verified(**found);
    if (c.error.empty()) {
      ASSERT_TRUE(verified.ok()) << verified.error();
      EXPECT_EQ(std::string(verified->bytes.begin(), verified->bytes.end()), package);
    } else {
      ASSERT_FALSE(verified.ok());
      EXPECT_EQ(verified.error(), c.error);
    }
  }
}
