/*
 * Exercises three layers of link handling: parsing and writing back URLs, picking the deep link
 * out of a command line, and the values that tell the desktop which program opens a scheme. The
 * command-line tests go through LinkApp, which builds an app on a fake event loop, hands it
 * argument lists and collects the events it emits once the loop has run. The registration test
 * cannot work in its own process, so it starts this program again with other folders in the
 * environment and then reads the files that copy left behind.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "fake_event_loop.h"
#include "windowshell/app.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/url.h"

using testing_support::FakeEventLoop;

TEST(Url, ParsedAndWrittenBackLikeABrowser) {
  struct Case {
    const char* in;
    const char* href;  // nullptr: does not parse
  };
  const Case cases[] = {
      {"vantel://install?bundle=abc", "vantel://install?bundle=abc"},
      {"VANTEL://install?bundle=abc", "vantel://install?bundle=abc"},
      {"Vantel://Install?bundle=ABC", "vantel://Install?bundle=ABC"},  // opaque hosts keep their case
      {"  vantel://install?bundle=abc\n", "vantel://install?bundle=abc"},
      {"vantel://install?bundle=a b", "vantel://install?bundle=a%20b"},
      {"vantel://install/a/../b/./c", "vantel://install/b/c"},
      {"vantel:install", "vantel:install"},
      {"vantel:///x", "vantel:///x"},
      {"vantel://host:99/p#frag ment", "vantel://host:99/p#frag%20ment"},
      {"vantel://a b/", nullptr},
      {"vantel://host:99999/", nullptr},
      {"vantel://host:0000000099/", "vantel://host:99/"},
      {"http://h:000000080/", "http://h/"},
      {"vantel://host:00000065536/", nullptr},
      {"HTTPS://Example.COM:443/a/../b?q=1", "https://example.com/b?q=1"},
      {"http://example.com", "http://example.com/"},
      {"http://user:pw@h.com:8080", "http://user:pw@h.com:8080/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://[0:0::1]/", "http://[::1]/"},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
      {"http://", nullptr},
      {"http://exa mple.com/", nullptr},
      {"http://256.0.0.1/", nullptr},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"app://localhost/index.html", "app://localhost/index.html"},
      {"install?bundle=abc", nullptr},
      {"//install", nullptr},
      {"", nullptr},
      {"1vantel://x", nullptr},
  };
  for (const auto& c : cases) {
    auto url = ws::parse_url(c.in);
    if (!c.href) {
      EXPECT_FALSE(url) << c.in << " gave " << (url ? url->href() : "");
      continue;
    }
    // The message calls error() only when the assertion fails, which is the one case where there
    // is an error to read.
    ASSERT_TRUE(url) << c.in << ": " << url.error();
    EXPECT_EQ(url->href(), c.href) << c.in;
  }
  EXPECT_EQ(ws::parse_url("app://localhost/x")->origin(), "app://localhost");
  // Without a host there is no origin to name, so the text "null" is expected.
  EXPECT_EQ(ws::parse_url("vantel:install")->origin(), "null");
}

// In the first path ".A." is an ordinary name: the first ".." removes it and the second removes
// "a", which leaves "/".
TEST(Url, DotSegmentsResolveAfterAnyOtherSegment) {
  // The standard's result, which Node's own parser misses for such paths.
  EXPECT_EQ(ws::parse_url("http://h/a/.A./../..")->href(), "http://h/");
  // "a." and ".b" contain dots but are not dot segments, so only the lone "." disappears.
  EXPECT_EQ(ws::parse_url("vantel:///a./.b/./a")->href(), "vantel:///a./.b/a");
  // The drive letter of a file URL is never popped, however many ".." follow it.
  EXPECT_EQ(ws::parse_url("file:///C:/../..")->href(), "file:///C:/");
}

TEST(Url, InternationalDomainNamesAreRefused) {
  // The literals are split after \xBC because a hex escape takes in every hex digit that follows,
  // and the "c" of "cher" is one. The inputs cover raw UTF-8, an xn-- label, percent-encoded bytes
  // and full-width letters, across http, https, file and ws.
  for (const char* in : {"https://b\xC3\xBC" "cher.de/", "http://xn--bcher-kva.de/", "http://ex%C3%A9.com/",
                         "file://h\xC3\xB6st/x", "ws://\xEF\xBC\xA5\xEF\xBC\xB8.com/"}) {
    auto url = ws::parse_url(in);
    ASSERT_FALSE(url) << in << " gave " << url->href();
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(url.error().rfind("international domain names are not supported: ", 0), 0u) << url.error();
  }
  // Hosts of other schemes are not domains: they keep their bytes, percent-encoded.
  EXPECT_EQ(ws::parse_url("vantel://b\xC3\xBC" "cher/x")->href(), "vantel://b%C3%BCcher/x");
}

namespace {

// An app with the deep-link facility configured for the scheme "vantel". The event sink captures
// this, so an object must stay where it was constructed.
struct LinkApp {
  std::vector<std::pair<std::string, std::string>> events;
  std::unique_ptr<ws::App> app;
  // Points into app, which owns the facility; it is valid only as long as app is.
  ws::DeepLinkFacility* links = nullptr;

  explicit LinkApp(std::vector<std::string> start_args) {
    ws::AppBuilder b;
    // The facility asks a function for its start arguments. Passing them in here lets a test
    // choose them instead of inheriting those of the test program.
    b.facility(std::make_unique<ws::DeepLinkFacility>([start_args] { return start_args; }));
    ws::AppContext ctx;
    ctx.plugins = {{"deep-link", {{"desktop", {{"schemes", {"vantel"}}}}, {"mobile", nlohmann::json::array()}}}};
    auto built = b.build(ctx, std::make_unique<FakeEventLoop>());
    app = std::move(*built);
    links = app->facility<ws::DeepLinkFacility>();
    // Payloads are kept as dumped text, so tests compare them with the dump of the JSON they
    // expect.
    app->add_event_sink([this](const std::string& e, const nlohmann::json& p) { events.emplace_back(e, p.dump()); });
  }
  // Runs whatever was emitted, then stops the loop.
  void drain() {
    app->run([](ws::App& a, ws::RunEvent& ev) {
      // Without this exit request run() would have no reason to return.
      if (std::holds_alternative<ws::ReadyEvent>(ev)) a.request_exit(0);
    });
  }
};

}  // namespace

// A link counts only when it is the sole argument after the program name and its scheme is a
// configured one. A further argument on either side of it rejects the whole command line.
TEST(DeepLinks, CommandLineRules) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* current;  // nullptr: nothing recorded, no event
  };
  const std::vector<Case> cases = {
      {"one link", {"vantel", "vantel://install?bundle=abc"}, "vantel://install?bundle=abc"},
      {"scheme in upper case", {"vantel", "VANTEL://install?bundle=abc"}, "vantel://install?bundle=abc"},
      {"program name only", {"vantel"}, nullptr},
      {"no arguments at all", {}, nullptr},
      {"link and a further argument", {"vantel", "vantel://install?bundle=abc", "--minimized"}, nullptr},
      {"argument before the link", {"vantel", "--x", "vantel://install?bundle=abc"}, nullptr},
      {"https address", {"vantel", "https://example.com/install?bundle=abc"}, nullptr},
      {"not a URL", {"vantel", "install?bundle=abc"}, nullptr},
      {"URL that does not parse", {"vantel", "vantel://a b"}, nullptr},
      {"other scheme with vantel in it", {"vantel", "vantelx://install"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Started with the program name alone, so whatever is recorded or emitted comes from the
    // handle_command_line call below.
    LinkApp later({"vantel"});
    later.links->handle_command_line(*later.app, c.args);
    // Events reach the sink while the loop runs; checking them before this would miss them.
    later.drain();
    auto current = later.links->current();
    if (!c.current) {
      EXPECT_FALSE(current);
      EXPECT_TRUE(later.events.empty());
      continue;
    }
    ASSERT_TRUE(current);
    EXPECT_EQ(*current, std::vector<std::string>{c.current});
    ASSERT_EQ(later.events.size(), 1u);
    EXPECT_EQ(later.events[0].first, "deep-link://new-url");
    EXPECT_EQ(later.events[0].second, nlohmann::json::array({c.current}).dump());
  }
}

TEST(DeepLinks, FirstStartRecordsItsLinkAsCurrentAndALaterOneReplacesIt) {
  LinkApp app({"vantel", "vantel://install?bundle=first"});
  // The start link is already current although the loop has not run.
  EXPECT_EQ(app.links->current(), std::vector<std::string>{"vantel://install?bundle=first"});
  app.links->handle_command_line(*app.app, {"vantel", "vantel://install?bundle=second"});
  // A rejected one leaves the current link alone.
  app.links->handle_command_line(*app.app, {"vantel", "https://x.example/"});
  EXPECT_EQ(app.links->current(), std::vector<std::string>{"vantel://install?bundle=second"});
}

TEST(DeepLinks, SchemeRegistrationValues) {
  auto values = ws::scheme_registry_values("vantel", "com.vantel.app", "\\\\?\\C:\\Program Files\\Vantel\\vantel.exe");
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].key, "Software\\Classes\\vantel");
  // An empty name addresses the default value of a registry key.
  EXPECT_EQ(values[0].name, "");
  EXPECT_EQ(values[0].data, "URL:com.vantel.app protocol");
  // Windows recognises a URL scheme by the presence of this value, so it is written although its
  // data is empty.
  EXPECT_EQ(values[1].name, "URL Protocol");
  EXPECT_EQ(values[1].data, "");
  EXPECT_EQ(values[2].key, "Software\\Classes\\vantel\\DefaultIcon");
  EXPECT_EQ(values[2].data, "C:\\Program Files\\Vantel\\vantel.exe,0");
  EXPECT_EQ(values[3].key, "Software\\Classes\\vantel\\shell\\open\\command");
  // The quotes keep a path with spaces in one piece, and %1 is where Windows puts the URL.
  EXPECT_EQ(values[3].data, "\"C:\\Program Files\\Vantel\\vantel.exe\" \"%1\"");
}

TEST(DeepLinks, DesktopEntryQuotesTheProgramPath) {
  std::string entry = ws::scheme_desktop_entry("vantel", "Vantel", "/opt/My $App/van\"tel");
  EXPECT_THAT(entry, testing::HasSubstr("MimeType=x-scheme-handler/vantel;\n"));
  // Two layers of escaping meet here: quoting puts one backslash before $ and before the quote,
  // and the rules for string values double it. The file therefore holds two backslashes at each
  // place. %u stays outside the quotes so that it is still replaced by the URL.
  EXPECT_THAT(entry, testing::HasSubstr("Exec=\"/opt/My \\\\$App/van\\\\\"tel\" %u\n"));
  EXPECT_FALSE(ws::is_scheme_name("van tel"));
  // A line break in the name would start a new key in the entry.
  EXPECT_FALSE(ws::is_scheme_name("x\nExec=evil"));
  EXPECT_TRUE(ws::is_scheme_name("vantel"));
}

namespace {

// Runs this same executable through a shell and returns its exit code with stdout and stderr
// merged. The code is -1 when the shell could not be started or the run did not end by a normal
// exit.
std::pair<int, std::string> run_self(const std::string& env, const std::string& filter) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE* p = popen((env + " " + self + " --gtest_filter=" + filter + " 2>&1").c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// A file that cannot be opened gives an empty string, so the caller's substring checks fail and
// show it.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// The user's folders are read once per process, so registration runs in a copy
// of this test program started with folders of its own.
TEST(DeepLinks, RegisterWritesTheDesktopEntryAndKeepsOtherDefaults) {
  if (std::getenv("VANTEL_REGISTER_INNER")) GTEST_SKIP() << "outer test";
  char tmpl[] = "/tmp/vantel-register-XXXXXX";
  std::filesystem::path dir = mkdtemp(tmpl);
  std::filesystem::create_directories(dir / "config");
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the copy starts.
  std::ofstream(dir / "config" / "mimeapps.list") << "[Default Applications]\ntext/html=firefox.desktop\n";
  auto [code, out] = run_self("VANTEL_REGISTER_INNER=1 XDG_DATA_HOME=" + (dir / "data").string() +
                                  " XDG_CONFIG_HOME=" + (dir / "config").string(),
                              "DeepLinkRegistration.*");
  EXPECT_EQ(code, 0) << out;
  // A skipped test still exits with 0, so the exit code alone would not prove that the
  // registration ran.
  EXPECT_THAT(out, testing::Not(testing::HasSubstr("SKIPPED")));
  // The name joins the identifier set in the inner test, the scheme and "-vantel-handler". The
  // test creates neither "data" nor "applications"; registration has to.
  std::string entry = slurp(dir / "data" / "applications" / "com.vantel.test-vantel-handler.desktop");
  EXPECT_THAT(entry, testing::HasSubstr("MimeType=x-scheme-handler/vantel;"));
  EXPECT_THAT(entry, testing::HasSubstr(" %u\n"));
  std::string list = slurp(dir / "config" / "mimeapps.list");
  EXPECT_THAT(list, testing::HasSubstr("text/html=firefox.desktop"));
  EXPECT_THAT(list, testing::HasSubstr("x-scheme-handler/vantel=com.vantel.test-vantel-handler.desktop"));
  std::filesystem::remove_all(dir);
}

TEST(DeepLinkRegistration, Inner) {
  if (!std::getenv("VANTEL_REGISTER_INNER")) GTEST_SKIP() << "runs with folders of its own";
  ws::AppBuilder b;
  b.facility(std::make_unique<ws::DeepLinkFacility>([] { return std::vector<std::string>{"vantel"}; }));
  ws::AppContext ctx;
  ctx.identifier = "com.vantel.test";
  ctx.product_name = "Vantel";
  auto app = std::move(*b.build(ctx, std::make_unique<FakeEventLoop>()));
  auto* links = app->facility<ws::DeepLinkFacility>();
  EXPECT_FALSE(links->register_scheme(*app, "bad scheme"));
  // Given in mixed case on purpose: the outer test looks for the lower-case scheme in the files.
  auto st = links->register_scheme(*app, "Vantel");
  ASSERT_TRUE(st) << st.error();
}
