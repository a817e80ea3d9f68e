/*
 * Runs the updater against a local HTTPS host, from building it out of settings, through the check
 * of the manifest, to replacing a program file on disk. A test sets routes on the host, builds an
 * updater from the host's settings and compares the result or the exact error text. The routes and
 * the program's folder belong to the fixture's host, so a later route for the same path replaces
 * the earlier one within a test. A check has to succeed before an install can be tried, because
 * the install takes the update which that check found.
 */
#include <gtest/gtest.h>

#include "config/app_configuration.h"
#include "fixtures/update/update_host.h"
#include "windowshell/base64.h"
#include "windowshell/minisign.h"

using namespace update_support;

namespace {

class UpdateCheck : public testing::Test {
 protected:
  UpdateHost host;

  // An updater with the words of the Windows build.
  std::unique_ptr<ws::Updater> windows_updater() {
    // These words fix the platform keys the updater looks for, windows-x86_64-nsis and then
    // windows-x86_64, so the table below gives the same answers whichever machine runs it.
    auto s = host.settings();
    s.os = "windows";
    s.arch = "x86_64";
    s.installer_kind = "nsis";
    return std::move(*ws::Updater::build(s));
  }
};

// A copy of `package` that says it was built for another machine.
std::string for_other_machine(std::string package) {
  // An ELF header keeps its machine number in the two bytes at offsets 18 and 19, low byte first
  // in a little-endian file. Both 62 and 183 fit in the low byte, so the high one is set to zero.
  const bool arm = package[18] == 183;  // AArch64
  package[18] = static_cast<char>(arm ? 62 : 183);
  package[19] = 0;
  return package;
}

}  // namespace

TEST_F(UpdateCheck, AnswersOfTheHost) {
  // A row expects one of three outcomes: an error when error is set, no update when both error and
  // version are null, and otherwise an update with this version, downloaded from url_path.
  struct Case {
    const char* what;
    int status;
    std::string body;
    const char* version;  // expected update, nullptr: none
    const char* url_path = nullptr;
    const char* error = nullptr;
  };
  // Each manifest entry gets its own path, so the URL of the found update tells which entry was
  // chosen.
  const std::string nsis = host.server.url("/nsis"), plain = host.server.url("/plain"), top = host.server.url("/top");
  const std::string insecure = "http://127.0.0.1:" + std::to_string(host.server.port()) + "/pkg";
  // The rows keep c_str() pointers into this string, so it has to outlive the table and must not
  // change after the table is built.
  const std::string insecure_error = "The update's download URL must use a secure protocol like `https`: " + insecure;
  // With true, both keys are present and the more specific one, ending in -nsis, is expected to
  // win. With false, the lookup has to fall back to the plain key.
  auto platforms = [&](bool with_nsis) {
    nlohmann::json p = {{"windows-x86_64", {{"url", plain}, {"signature", "s"}}}};
    if (with_nsis) p["windows-x86_64-nsis"] = {{"url", nsis}, {"signature", "s"}};
    return p;
  };
  auto top_level = [&](const char* version) {
    return nlohmann::json{{"version", version}, {"url", top}, {"signature", "s"}}.dump();
  };
  // The running version is 2.8.3. By the updater's order 2.8.3-beta.1 is older and 2.8.3+1 is
  // newer, although semver itself gives build metadata no rank. The row for 1.0.0 without a
  // windows key still expects an error, which shows that the platform is looked up before the
  // versions are compared. Likewise a plain-http URL fails even for 2.8.3, but under a platform
  // key that is not chosen it does no harm.
  const Case cases[] = {
      {"204 with a body", 204, "{\"version\":\"9.0.0\"}", nullptr},
      {"404", 404, "not here", nullptr, nullptr, "Could not fetch a valid release JSON from the remote"},
      {"500", 500, "{}", nullptr, nullptr, "Could not fetch a valid release JSON from the remote"},
      {"v2.9.0, plain key only", 200, nlohmann::json{{"version", "v2.9.0"}, {"platforms", platforms(false)}}.dump(),
       "2.9.0", "/plain"},
      {"both keys", 200, nlohmann::json{{"version", "2.9.0"}, {"platforms", platforms(true)}}.dump(), "2.9.0", "/nsis"},
      {"name for version", 200, nlohmann::json{{"name", "2.9.0"}, {"url", top}, {"signature", "s"}}.dump(), "2.9.0",
       "/top"},
      {"duplicate key", 200, R"({"version":"2.9.0","version":"1.0.0","url":"https://h/p","signature":"s"})", nullptr,
       nullptr, "duplicate field `version`"},
      {"platform key twice", 200,
       R"({"version":"2.9.0","platforms":{"windows-x86_64":{"url":"https://h/a","signature":"s"},)"
       R"("windows-x86_64":{"url":"https://h/b","signature":"s"}}})",
       nullptr, nullptr, "duplicate platform `windows-x86_64` in `platforms`"},
      {"bad pub_date", 200,
       nlohmann::json{{"version", "2.9.0"}, {"pub_date", "2026-02-30T00:00:00Z"}, {"url", top}, {"signature", "s"}}
           .dump(),
       nullptr, nullptr, "invalid value for `pub_date`: the 'day' component is out of range"},
      {"same version", 200, top_level("2.8.3"), nullptr},
      {"pre-release of the same version", 200, top_level("2.8.3-beta.1"), nullptr},
      {"build metadata", 200, top_level("2.8.3+1"), "2.8.3+1", "/top"},
      {"older, no windows key", 200,
       nlohmann::json{{"version", "1.0.0"}, {"platforms", {{"darwin-aarch64", {{"url", top}, {"signature", "s"}}}}}}
           .dump(),
       nullptr, nullptr,
       "None of the fallback platforms `[\"windows-x86_64-nsis\", \"windows-x86_64\"]` were found in the response "
       "`platforms` object"},
      {"not JSON", 200, "<html>", nullptr, nullptr, "[json.exception.parse_error.101] parse error at line 1, column 1: "
                                                     "syntax error while parsing value - invalid literal; last read: '<'"},
      // A package comes over HTTPS only: one on plain http fails the check itself, newer or not.
      {"plain-http package", 200, nlohmann::json{{"version", "2.9.0"}, {"url", insecure}, {"signature", "s"}}.dump(),
       nullptr, nullptr, insecure_error.c_str()},
      {"plain-http package of the same version", 200,
       nlohmann::json{{"version", "2.8.3"}, {"url", insecure}, {"signature", "s"}}.dump(), nullptr, nullptr,
       insecure_error.c_str()},
      {"plain-http package under the chosen key", 200,
       nlohmann::json{{"version", "2.9.0"},
                      {"platforms",
                       {{"windows-x86_64-nsis", {{"url", insecure}, {"signature", "s"}}},
                        {"windows-x86_64", {{"url", plain}, {"signature", "s"}}}}}}
           .dump(),
       nullptr, nullptr, insecure_error.c_str()},
      {"plain-http package under another platform's key", 200,
       nlohmann::json{{"version", "2.9.0"},
                      {"platforms",
                       {{"darwin-aarch64", {{"url", insecure}, {"signature", "s"}}},
                        {"windows-x86_64", {{"url", plain}, {"signature", "s"}}}}}}
           .dump(),
       "2.9.0", "/plain"},
  };
  for (const auto& c : cases) {
    host.server.route("/latest.json", c.status, c.body);
    // A new updater is built for each row, so nothing found or remembered in one row can reach the
    // next.
    auto r = windows_updater()->check();
    // The error has to be dealt with first: an error row also has a null version and would
    // otherwise be taken for a row that expects no update.
    if (c.error) {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error(), c.error) << c.what;
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error();
    if (!c.version) {
      EXPECT_FALSE(r->has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(r->has_value()) << c.what;
    EXPECT_EQ((*r)->version, c.version) << c.what;
    // The download URL is compared in full, so a right path on the wrong scheme or port fails too.
    EXPECT_EQ((*r)->download_url, host.server.url(c.url_path)) << c.what;
  }
}

TEST_F(UpdateCheck, ThisBuildAsksForItsOwnPlatform) {
  const auto& words = ws::platform::words();
  EXPECT_EQ(words.os, "linux");
  EXPECT_EQ(words.arch, std::string(sizeof(void*) == 8 ? "x86_64" : "i686")) << "a build for another machine";
  // On a 64-bit build own is linux-x86_64. The two Windows entries share another URL, so picking
  // either of them shows in the comparison below.
  const std::string own = "linux-" + words.arch, windows = host.server.url("/windows"), linux = host.server.url("/linux");
  host.server.route("/latest.json", 200,
                    nlohmann::json{{"version", "2.9.0"},
                                   {"platforms",
                                    {{"windows-x86_64", {{"url", windows}, {"signature", "s"}}},
                                     {"windows-x86_64-nsis", {{"url", windows}, {"signature", "s"}}},
                                     {own, {{"url", linux}, {"signature", "s"}}}}}}
                        .dump());
  auto r = host.updater()->check();
  ASSERT_TRUE(r.ok() && r->has_value()) << (r ? "no update" : r.error());
  EXPECT_EQ((*r)->download_url, linux);

  // Windows packages alone are none of this build's; with no kind recorded only the plain key is tried.
  ASSERT_TRUE(words.installer_kind.empty()) << "a packaged build also tries " << own << "-" << words.installer_kind;
  host.server.route("/latest.json", 200,
                    nlohmann::json{{"version", "2.9.0"},
                                   {"platforms", {{"windows-x86_64", {{"url", windows}, {"signature", "s"}}}}}}
                        .dump());
  // The list in the message has a single key, which proves that no key with an installer kind was
  // tried.
  EXPECT_EQ(host.updater()->check().error(),
            "None of the fallback platforms `[\"" + own + "\"]` were found in the response `platforms` object");
  // An empty installer kind is written as unknown in the endpoint, though it adds no key to the
  // platform lookup.
  EXPECT_EQ(host.updater()->resolve_endpoint("https://h/{{target}}/{{arch}}/{{bundle_type}}"),
            "https://h/linux/" + words.arch + "/unknown");
}

TEST_F(UpdateCheck, RequestCarriesAcceptAndUserAgent) {
  // A 204 means that there is no update, so the check succeeds without a manifest and the request
  // can be looked at alone.
  host.server.route("/latest.json", 204, "");
  ASSERT_TRUE(host.updater()->check().ok());
  auto reqs = host.server.requests();
  // The exact count also rules out a second request for the same check.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0]["path"], "/latest.json");
  EXPECT_EQ(reqs[0]["accept"], "application/json");
  EXPECT_EQ(reqs[0]["user_agent"], "vantel-updater/2.8.3");
}

TEST_F(UpdateCheck, TransportFailuresNameTheUrl) {
  auto s = host.settings();
  std::string dead = "https://127.0.0.1:" + std::to_string(closed_port()) + "/latest.json";
  s.endpoints = {dead};
  auto r = (*ws::Updater::build(s))->check();
  ASSERT_FALSE(r.ok());
  // The text carries the URL but not the reason the connection failed, so all transport failures
  // read alike.
  EXPECT_EQ(r.error(), "error sending request for url (" + dead + ")");

  // A failure is remembered past a later endpoint that only answers outside 2xx...
  host.server.route("/latest.json", 404, "");
  // Endpoints are tried in order. A 404 alone would give the text about a valid release JSON, as
  // in the table above, so seeing the first endpoint's error here means that the 404 did not
  // overwrite it.
  s.endpoints = {dead, host.server.url("/latest.json")};
  r = (*ws::Updater::build(s))->check();
  EXPECT_EQ(r.error(), "error sending request for url (" + dead + ")");
  // ...and forgotten once one gives a manifest.
  host.server.route("/latest.json", 200, R"({"version":"2.9.0","url":"https://h/p","signature":"s"})");
  // The settings still list the dead endpoint first, so this success also shows that a transport
  // failure does not end the search.
  r = (*ws::Updater::build(s))->check();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ((*r)->version, "2.9.0");
}

TEST_F(UpdateCheck, CertificatesAreChecked) {
  // This route would make the check succeed if the connection were accepted, so the failure below
  // can come only from refusing the certificate.
  host.server.route("/latest.json", 204, "");
  ws::http_trust_ca_file_for_tests("");  // back to the system's store, which does not know the test CA
  auto r = host.updater()->check();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "error sending request for url (" + host.server.url("/latest.json") + ")");
}

TEST_F(UpdateCheck, EndpointsMustBeSetAndHttps) {
  auto s = host.settings();
  s.endpoints = {};
  // The refusal comes from build, before there is an updater that could send a request.
  EXPECT_EQ(ws::Updater::build(s).error(), "Updater does not have any endpoints set.");
  // The three rows are plain http, another scheme and a text with no scheme at all; they share one
  // error.
  for (const char* e : {"http://127.0.0.1:1/latest.json", "ftp://h/latest.json", "latest.json"}) {
    s.endpoints = {e};
    EXPECT_EQ(ws::Updater::build(s).error(), "The configured updater endpoint must use a secure protocol like `https`.")
        << e;
  }
  auto from_config = ws::updater_settings_from(
      {{"endpoints", {"https://vantel.app/latest.json"}}, {"pubkey", "abc"}}, *ws::parse_semver("2.8.3"));
  EXPECT_EQ(from_config.endpoints, std::vector<std::string>{"https://vantel.app/latest.json"});
  EXPECT_EQ(from_config.pubkey, "abc");

  // The program's own configuration gives one HTTPS endpoint and a key that reads.
  auto own = ws::updater_settings_from(vantel::config::app_configuration().updater, *ws::parse_semver("2.8.3"));
  ASSERT_EQ(own.endpoints.size(), 1u);
  EXPECT_TRUE(own.endpoints[0].ends_with("/latest.json")) << own.endpoints[0];
  EXPECT_TRUE(ws::Updater::build(own).ok());
  // The setting is the base64 form of the whole key text, so it is decoded once here and the text
  // is then read as a minisign key.
  auto key_text = ws::decode_base64(own.pubkey);
  ASSERT_TRUE(key_text.ok());
  EXPECT_TRUE(ws::minisign::read_public_key(*key_text).ok());
}

TEST_F(UpdateCheck, PlaceholdersAreFilledIn) {
  auto s = host.settings("2.8.3+7");
  s.os = "windows";
  s.arch = "x86_64";
  s.installer_kind = "nsis";
  auto u = std::move(*ws::Updater::build(s));
  // The plus sign of 2.8.3+7 is written as %2B, because a bare plus in a query is commonly read as
  // a blank.
  EXPECT_EQ(u->resolve_endpoint("https://h/{{target}}/{{arch}}/{{current_version}}/{{bundle_type}}"),
            "https://h/windows/x86_64/2.8.3%2B7/nsis");
  // Braces that were already percent-encoded, as a URL parser may leave them, are recognised as
  // placeholders too.
  EXPECT_EQ(u->resolve_endpoint("https://h/%7B%7Btarget%7D%7D-%7B%7Barch%7D%7D?v=%7B%7Bcurrent_version%7D%7D"),
            "https://h/windows-x86_64?v=2.8.3%2B7");
  s.installer_kind = "";
  EXPECT_EQ((*ws::Updater::build(s))->resolve_endpoint("https://h/{{bundle_type}}"), "https://h/unknown");
}

TEST_F(UpdateCheck, OnlyAVerifiedElfPackageReplacesTheProgram) {
  MinisignKey other(host.dir, "other");
  // One snapshot serves all the failure cases, since each of them has to leave the folder as it
  // was. The install that succeeds comes last because it changes the program.
  const auto before = host.app_folder();
  struct Case {
    const char* what;
    // Runs just before its case is checked. A later route call for /pkg replaces the package that
    // offer put there.
    std::function<void()> serve;
    std::string error;
  };
  // Up to the malformed signature, the cases fail in the download or in verification. The next
  // three packages carry a good signature over their own bytes, so the format and machine checks
  // are what refuse them; a valid signature alone is not enough to install.
  const Case failures[] = {
      {"download 404",
       [&] {
         host.offer("2.9.0", elf_package("a"));
         host.server.route("/pkg", 404, "gone");
       },
       "`Download request failed with status: 404 Not Found`"},
      {"download 599",
       [&] {
         host.offer("2.9.0", elf_package("a"));
         // 599 has no standard reason phrase, so the message has to fill in a text of its own.
         host.server.route("/pkg", 599, "");
       },
       "`Download request failed with status: 599 <unknown status code>`"},
      {"tampered package",
       [&] {
         // The manifest keeps the signature made over package a while the host serves package b.
         host.offer("2.9.0", elf_package("a"));
         host.server.route_bytes("/pkg", 200, elf_package("b"));
       },
       "The signature verification failed"},
      {"signed by another key", [&] { host.offer("2.9.0", elf_package("a"), &other); },
       "The signature was created with a different key than the one provided"},
      {"malformed signature", [&] { host.manifest("2.9.0", base64("untrusted comment: x\nAAAA\n")); },
       "Invalid encoding in minisign data"},
      {"not an executable", [&] { host.offer("2.9.0", "#!/bin/sh\necho hi\n"); }, "invalid updater binary format"},
      {"a Windows installer", [&] { host.offer("2.9.0", "MZ\x90\x00 windows"); }, "invalid updater binary format"},
      {"a program for another machine", [&] { host.offer("2.9.0", for_other_machine(elf_package("a"))); },
       sizeof(void*) == 8 && elf_package("")[18] == 62
           ? "the new program is built for AArch64, 64-bit, little-endian, this machine runs x86-64, 64-bit, "
             "little-endian"
           : "the new program is built for x86-64, 64-bit, little-endian, this machine runs AArch64, 64-bit, "
             "little-endian"},
      {"a redirect to plain http",
       [&] {
         // The client does not follow a redirect down to plain http. The error names the URL first
         // asked for, not the target of the redirect.
         host.offer("2.9.0", elf_package("a"));
         host.server.route_as("/pkg", {{"status", 302},
                                       {"headers", {{"Location", "http://127.0.0.1:" +
                                                                     std::to_string(host.server.port()) + "/plain"}}}});
       },
       "error sending request for url (" + host.server.url("/pkg") + ")"},
  };
  for (const auto& c : failures) {
    c.serve();
    auto updater = host.updater();
    auto found = updater->check();
    // The manifest is good in all these cases, so the check has to succeed and the refusal has to
    // come from the install.
    ASSERT_TRUE(found.ok() && found->has_value()) << c.what;
    auto s = updater->download_and_install(**found);
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.error(), c.error) << c.what;
    EXPECT_EQ(host.app_folder(), before) << c.what << ": the program's folder changed";
  }

  {
    host.offer("2.9.0", elf_package("a"));
    auto s = host.settings();
    // A malformed key passes both build and check, and is first noticed when the install verifies
    // the package.
    s.pubkey = base64("untrusted comment: minisign public key\nRWQshort\n");
    auto updater = std::move(*ws::Updater::build(s));
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_EQ(updater->download_and_install(**found).error(), "Invalid encoding in minisign data");
    EXPECT_EQ(host.app_folder(), before) << "malformed key: the program's folder changed";
  }

  // A plain-http download is refused before anything is asked of the host.
  {
    host.offer("2.9.0", elf_package("a"));
    auto updater = host.updater();
    auto found = updater->check();
    ASSERT_TRUE(found.ok() && found->has_value());
    // The check would refuse such a URL in the manifest, so it is put into the found update
    // afterwards to reach the install's own test of the scheme.
    const std::string plain = "http://127.0.0.1:" + std::to_string(host.server.port()) + "/pkg";
    (*found)->download_url = plain;
    // The count is taken after the check, so an equal count later means that the install sent no
    // request at all.
    const auto asked = host.server.requests().size();
    EXPECT_EQ(updater->download_and_install(**found).error(),
              "The update's download URL must use a secure protocol like `https`: " + plain);
    EXPECT_EQ(host.server.requests().size(), asked);
    EXPECT_EQ(host.app_folder(), before);
  }

  host.offer("2.9.0", elf_package("good"));
  auto updater = host.updater();
  auto found = updater->check();
  ASSERT_TRUE(found.ok() && found->has_value());
  auto s = updater->download_and_install(**found);
  ASSERT_TRUE(s.ok()) << s.error();
  auto after = host.app_folder();
  // A single entry means that no temporary or backup file remains next to the program.
  ASSERT_EQ(after.size(), 1u) << "a file was left beside the program";
  EXPECT_EQ(after["vantel"], elf_package("good"));
  // The replaced file has to be executable, or the restart could not run it.
  EXPECT_EQ(access(host.program.c_str(), X_OK), 0);
  auto reqs = host.server.requests();
  // The last request is the download, which asks for raw bytes where the check asked for JSON.
  EXPECT_EQ(reqs.back()["path"], "/pkg");
  EXPECT_EQ(reqs.back()["accept"], "application/octet-stream");
}
