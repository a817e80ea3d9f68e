/*
 * Tests the main window's real permission set, from single keys up to whole calls. ws::check_call
 * weighs a key and its caller against the set and yields the scopes that go with the key, and
 * FileAccessFacility then weighs a path against those scopes. Calls takes the full way, sending a
 * command through ws::handle_ui_call and waiting for the answer. The file tests work on scratch
 * folders, and set() is shared between tests as a constant.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "config/main_window_permissions.h"
#include "fake_event_loop.h"
#include "fake_desktop.h"
#include "windowshell/app.h"
#include "windowshell/platform.h"
#include "windowshell/deep_link_facility.h"
#include "windowshell/file_access_facility.h"
#include "windowshell/opener.h"
#include "windowshell/ui_call.h"
#include "windowshell/ui_commands.h"

using testing_support::FakeEventLoop;
namespace fs = std::filesystem;

namespace {

// Built on first use and handed out as const, so that no test can alter what the next one sees. A
// test that needs other permissions changes a copy and gives it to Calls.
const ws::PermissionSet& set() {
  static const ws::PermissionSet s = vantel::config::main_window_permissions();
  return s;
}

// The one caller that is granted anything in these tests. The refusal cases change its window
// label or its page address.
const ws::Caller kMain{"main", "app://localhost/index.html"};

// The keys window "main" is given: every key a facility declares, but the
// scheme registration, which only the program itself calls.
std::vector<std::string> page_keys() {
  std::vector<std::string> keys;
  for (const auto& d : ws::facility_commands())
    if (d.key != "plugin:deep-link|register") keys.push_back(d.key);
  return keys;
}

}  // namespace

TEST(Permissions, EveryListedKeyIsPermittedForMainAndNothingElse) {
  std::size_t listed = 0;
  for (const auto& key : page_keys()) {
    ++listed;
    EXPECT_TRUE(ws::check_call(set(), key, kMain)) << key;
  }
  // 110 keys, plus the three of the credential store and the folder opener.
  EXPECT_EQ(listed, 114u);
  // As each listed key passed the check above, equal counts mean that the set holds no key outside
  // the list. This relies on no key being declared twice, which a later test checks.
  EXPECT_EQ(set().allowed.size(), 114u);
  EXPECT_TRUE(set().denied.empty());
  for (const auto& [key, entries] : set().allowed) {
    ASSERT_FALSE(entries.empty()) << key;
    // An entry that also named a second window or let in remote pages would still admit main
    // above, so the entries themselves are looked at.
    for (const auto& e : entries) {
      EXPECT_EQ(e.windows, std::vector<std::string>{"main"}) << key;
      EXPECT_TRUE(e.webviews.empty()) << key;
      EXPECT_TRUE(e.local_only) << key;
    }
  }
}

TEST(Permissions, ScopedEntriesAndRepeats) {
  // Keeps the order of the entries, so the comparisons also fix that the entry without a scope
  // comes before the scoped one.
  auto scopes_of = [](const std::string& key) {
    std::vector<std::optional<int>> out;
    for (const auto& e : set().allowed.at(key)) out.push_back(e.scope);
    return out;
  };
  EXPECT_EQ(scopes_of("plugin:fs|read_file"), (std::vector<std::optional<int>>{std::nullopt, 1}));
  EXPECT_EQ(scopes_of("plugin:fs|read_text_file"), (std::vector<std::optional<int>>{std::nullopt, 2}));
  // Every key has one entry, except the two scoped reads and the repeated ones.
  const std::map<std::string, std::size_t> entries = {
      {"plugin:fs|read_file", 2},
      {"plugin:fs|read_text_file", 2},
      {"plugin:tray|get_by_id", 2},
      {"plugin:tray|new", 2},
      {"plugin:tray|remove_by_id", 2},
      {"plugin:tray|set_icon_as_template", 2},
      {"plugin:tray|set_icon_with_as_template", 2},
      {"plugin:tray|set_menu", 2},
      {"plugin:tray|set_show_menu_on_left_click", 2},
      {"plugin:tray|set_temp_dir_path", 2},
      {"plugin:tray|set_title", 2},
      {"plugin:tray|set_visible", 2},
      {"plugin:tray|set_icon", 3},
      {"plugin:tray|set_tooltip", 3},
      {"plugin:updater|check", 2},
      {"plugin:updater|download_and_install", 2},
  };
  std::map<std::string, std::size_t> per_facility;
  for (const auto& [key, list] : set().allowed) {
    auto it = entries.find(key);
    // A key that is not in the table must have exactly one entry, so a newly repeated entry shows
    // up here until it is added to the table.
    EXPECT_EQ(list.size(), it == entries.end() ? 1u : it->second) << key;
    if (key != "plugin:fs|read_file" && key != "plugin:fs|read_text_file")
      for (const auto& e : list) EXPECT_FALSE(e.scope) << key;
    // The facility's name lies between the seven characters of "plugin:" and the bar. In
    // "plugin:fs|read_file" the bar is at index 9, so 9 - 7 = 2 characters are taken, "fs".
    ++per_facility[key.substr(7, key.find('|') - 7)];
  }
  // These counts add up to the 114 keys of the first test, so a new key needs a change in both
  // places. Comparing whole maps also catches a facility that is not named here.
  EXPECT_EQ(per_facility, (std::map<std::string, std::size_t>{
                              {"app", 8}, {"credentials", 3}, {"deep-link", 1}, {"dialog", 3}, {"event", 4},
                              {"fs", 9}, {"image", 5}, {"menu", 22}, {"path", 8}, {"resources", 1}, {"shell", 2},
                              {"tray", 12}, {"updater", 4}, {"webview", 4}, {"window", 28}}));
  // Scope 1 belongs to read_file and scope 2 to read_text_file. They hold the same two patterns,
  // in this order.
  for (int n : {1, 2}) {
    EXPECT_THAT(set().scopes.at(n).allow.size(), 2u);
    EXPECT_EQ(set().scopes.at(n).allow[0], "$APPDATA/com.vantel.app/**");
    EXPECT_EQ(set().scopes.at(n).allow[1], "$HOME/**");
    EXPECT_TRUE(set().scopes.at(n).deny.empty());
  }
  // The global scope must exist although it is empty: it admits no path, yet it is counted among
  // the scopes of a granted call below.
  ASSERT_TRUE(set().global_scopes.count("fs"));
  EXPECT_TRUE(set().global_scopes.at("fs").allow.empty());
  // The key has two entries, but the one without a scope adds nothing to the result. That leaves
  // scope 1 from the other entry and the global scope.
  auto granted = ws::check_call(set(), "plugin:fs|read_file", kMain);
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->size(), 2u);  // scope 1 and the global scope
}

TEST(Permissions, RefusedCalls) {
  struct Case {
    const char* name;
    std::string key;
    ws::Caller caller;
  };
  // The first cases ask for keys the set does not hold, "plugin:App|version" among them for its
  // capital letter. From the remote page on, the key is one that main may call, so the refusal
  // must come from the window label or the page address. An address with a user name before
  // localhost is refused as well, and so is an empty one.
  const std::vector<Case> cases = {
      {"writing a file", "plugin:fs|write_file", kMain},
      {"removing a file", "plugin:fs|remove", kMain},
      {"resizing the window", "plugin:window|set_size", kMain},
      {"closing the window", "plugin:window|close", kMain},
      {"registering the scheme", "plugin:deep-link|register", kMain},
      {"starting a program", "plugin:shell|execute", kMain},
      {"hiding the app", "plugin:app|hide", kMain},
      {"letter case counts", "plugin:App|version", kMain},
      {"remote page", "plugin:app|version", {"main", "https://evil.example/index.html"}},
      {"development server", "plugin:app|version", {"main", "http://localhost:1420/"}},
      {"other host of the scheme", "plugin:app|version", {"main", "app://evil/index.html"}},
      {"look-alike host", "plugin:app|version", {"main", "app://localhost.evil.example/"}},
      {"credentials in the address", "plugin:app|version", {"main", "app://x@localhost/"}},
      {"no page", "plugin:app|version", {"main", ""}},
      {"another window", "plugin:app|version", {"settings", "app://localhost/index.html"}},
      {"credential store from another window", "plugin:credentials|get", {"popup", "app://localhost/"}},
  };
  for (const auto& c : cases) {
    auto r = ws::check_call(set(), c.key, c.caller);
    ASSERT_FALSE(r) << c.name;
    // The text is the same whether the key or the caller was at fault, so it does not tell a page
    // which of the two it was.
    EXPECT_EQ(r.error(), "Command " + c.key + " not allowed by ACL") << c.name;
  }
}

namespace {

// A scratch tree for the file tests, removed with the object. The app-data folder lies inside
// home, as .local/share does, so its files are below both folders of the scopes; the glob test
// keeps the two side by side instead.
struct Home {
  fs::path root, home, data, outside;
  Home() {
    char tmpl[] = "/tmp/vantel-perm-XXXXXX";
    root = mkdtemp(tmpl);
    home = root / "home" / "u";
    data = home / ".local" / "share";
    outside = root / "outside";
    fs::create_directories(data / "com.vantel.app");
    fs::create_directories(outside);
    std::ofstream(home / "picked.png") << "PNG";
    std::ofstream(data / "com.vantel.app" / "state.json") << "{}";
    std::ofstream(outside / "secret.txt") << "secret";
    // Two links lead out of home, one straight to a file and one by way of a folder, and the third
    // stays inside. A check that compared only the spelling of a path would admit all three.
    fs::create_symlink(outside / "secret.txt", home / "link-out.txt");
    fs::create_symlink(outside, home / "dir-out");
    fs::create_symlink(home / "picked.png", home / "link-in.png");
  }
  ~Home() { fs::remove_all(root); }
};

}  // namespace

TEST(Permissions, FileReadsStayInsideTheScopes) {
  Home h;
  ws::AppBuilder b;
  // These two folders take the place of $HOME and $APPDATA in the scope patterns, so the test does
  // not depend on the home of the user who runs it.
  b.facility(std::make_unique<ws::FileAccessFacility>(ws::PathVariables{h.home.string(), h.data.string()}));
  auto app = std::move(*b.build(ws::AppContext{}, std::make_unique<FakeEventLoop>()));
  const auto& files = *app->facility<ws::FileAccessFacility>();
  // The facility is called directly here, so the app needs no permission set of its own: the
  // scopes are fetched from set() and passed in by hand.
  auto scopes = *ws::check_call(set(), "plugin:fs|read_file", kMain);

  struct Case {
    const char* name;
    std::string path;
    bool allowed;
  };
  const std::string home = h.home.string();
  // Home is root/home/u, so "~/../../etc/passwd" climbs two steps to root and names
  // root/etc/passwd, outside home, while "/.local/../picked.png" comes back to home and is
  // admitted. The relative path is refused although a file of that name lies in home: it is not
  // looked up there.
  const std::vector<Case> cases = {
      {"file below home", home + "/picked.png", true},
      {"file in the app-data folder", (h.data / "com.vantel.app" / "state.json").string(), true},
      {"link that stays inside", home + "/link-in.png", true},
      {"home with a tilde", "~/picked.png", true},
      {"dots that stay inside", home + "/.local/../picked.png", true},
      {"tilde and dots leading out", "~/../../etc/passwd", false},
      {"dots leading out", home + "/../../../outside/secret.txt", false},
      {"link from home to outside", home + "/link-out.txt", false},
      {"folder link to outside", home + "/dir-out/secret.txt", false},
      {"absolute path outside", "/etc/passwd", false},
      {"relative path", "picked.png", false},
      {"missing file outside", "/etc/does-not-exist", false},
  };
  for (const auto& c : cases) {
    auto bytes = files.read_file(c.path, scopes);
    EXPECT_EQ(bytes.ok(), c.allowed) << c.name << ": " << (bytes ? "read" : bytes.error());
    // The missing file outside gets this text too, not one about a missing file, so the answer
    // does not tell whether a path outside the scopes exists.
    if (!c.allowed) EXPECT_THAT(bytes.error(), testing::StartsWith("forbidden path: ")) << c.name;
  }
  // A permitted call without any scope of its own admits no path at all.
  EXPECT_FALSE(files.read_file(home + "/picked.png", {}));
  // The text read is checked with the scopes of its own key, which come from scope 2 and not from
  // scope 1.
  auto text = files.read_text_file(home + "/picked.png", *ws::check_call(set(), "plugin:fs|read_text_file", kMain));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "PNG");
}

TEST(Permissions, GlobCharactersInTheFoldersOfTheScopesMatchOnlyThemselves) {
  // A home or data folder whose name holds a glob character admits what is
  // below it, and nothing below a neighbour the character would match.
  struct Case {
    const char* home;       // names in one scratch folder
    const char* data;
    const char* neighbour;  // holds secret.txt; outside both folders
  };
  // Each odd name, read as a pattern, would match its neighbour: "ho*" matches homeX, and
  // "[hx]ome" matches home. In "ho\*" the neighbour is "ho\X", which would match if the backslash
  // were taken as plain and the star as a wildcard. Where the data folder has the odd name, the
  // neighbour ends in com.vantel.app, since the data pattern goes on with that folder.
  const std::vector<Case> cases = {
      {"ho*", "data", "homeX"},
      {"h?me", "data", "home"},
      {"**", "data", "other"},
      {"[hx]ome", "data", "home"},
      {"{home,x}", "data", "home"},
      {"h\\ome", "data", "home"},
      {"ho\\*", "data", "ho\\X"},
      {"home", "da*", "daX/com.vantel.app"},
      {"home", "d?ta", "data/com.vantel.app"},
  };
  for (const auto& c : cases) {
    char tmpl[] = "/tmp/vantel-glob-XXXXXX";
    // Each case gets a root of its own, because the names clash between cases: "home" is the
    // neighbour in the second and the home folder in the last two.
    const fs::path root = mkdtemp(tmpl);
    const fs::path home = root / c.home, data = root / c.data, neighbour = root / c.neighbour;
    fs::create_directories(home);
    fs::create_directories(data / "com.vantel.app");
    fs::create_directories(neighbour);
    std::ofstream(home / "own.txt") << "own";
    std::ofstream(data / "com.vantel.app" / "state.json") << "{}";
    std::ofstream(neighbour / "secret.txt") << "secret";

    ws::AppBuilder b;
    b.facility(std::make_unique<ws::FileAccessFacility>(ws::PathVariables{home.string(), data.string()}));
    auto app = std::move(*b.build(ws::AppContext{}, std::make_unique<FakeEventLoop>()));
    const auto& files = *app->facility<ws::FileAccessFacility>();
    const std::string label = std::string("home ") + c.home + ", data " + c.data;
    // The key decides which scope is used, 1 or 2. The reading is done by read_text_file both
    // times, so the scopes are all that differs.
    for (const char* key : {"plugin:fs|read_file", "plugin:fs|read_text_file"}) {
      auto scopes = ws::check_call(set(), key, kMain);
      ASSERT_TRUE(scopes) << key;
      // Without these reads of permitted files, a pattern escaped so that it matched nothing at
      // all would pass the test.
      auto own = files.read_text_file((home / "own.txt").string(), *scopes);
      EXPECT_TRUE(own) << label << ", " << key << ": " << (own ? "" : own.error());
      EXPECT_TRUE(files.read_text_file("~/own.txt", *scopes)) << label << ", " << key;
      EXPECT_TRUE(files.read_text_file((data / "com.vantel.app" / "state.json").string(), *scopes))
          << label << ", " << key;
      const std::string secret = (neighbour / "secret.txt").string();
      auto stolen = files.read_text_file(secret, *scopes);
      EXPECT_FALSE(stolen) << label << ", " << key << ": read " << secret;
      // Looked at only after a refusal, since a successful read holds text and no error.
      if (!stolen) EXPECT_EQ(stolen.error(), "forbidden path: " + secret) << label;
    }
    fs::remove_all(root);
  }
}

namespace {

// When ok is false the payload is the error text, otherwise the command's result, which may be
// null.
struct Answer {
  bool ok;
  nlohmann::json payload;
};

// An app with the shell's facilities and the real permission set; calls wait for their answer.
struct Calls {
  // Declared before app, so the folders are there before the constructor hands out their paths and
  // are removed after the app is gone.
  Home home;
  std::unique_ptr<ws::App> app;
  // The names that reached the program's own handler, in order. A refused call must leave no trace
  // here.
  std::vector<std::string> commands_taken;

  explicit Calls(ws::PermissionSet permissions = vantel::config::main_window_permissions()) {
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::FileAccessFacility>(ws::PathVariables{home.home.string(), home.data.string()}));
    b.facility(std::make_unique<ws::DeepLinkFacility>([] { return std::vector<std::string>{"vantel"}; }));
    // Returning false says that the command is not the program's, and the page is then told that
    // it was not found. The lambda holds this, so a Calls object must stay where it was built.
    b.command_handler([this](ws::App&, ws::Invocation& inv) {
      commands_taken.push_back(inv.command);
      if (inv.command != "check_update") return false;
      inv.responder->resolve(nullptr);
      return true;
    });
    ws::AppContext ctx;
    ctx.version = *ws::parse_semver("2.8.3");
    ctx.product_name = "Vantel";
    ctx.identifier = "com.vantel.app";
    // The app gets a set of its own, moved out of the parameter, so changes a test made to its
    // copy do not reach set().
    ctx.permissions = std::make_shared<ws::PermissionSet>(std::move(permissions));
    app = std::move(*b.build(ctx, std::make_unique<FakeEventLoop>()));
  }

  Answer call(const std::string& command, nlohmann::json args = nlohmann::json::object(),
              ws::Caller caller = kMain) {
    // Shared with the responder, which may answer from another thread or after the wait below has
    // ended; a promise on the stack could be gone by then. A second answer to the same call would
    // make set_value throw.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    ws::UiCall c;
    c.inv.command = command;
    c.inv.args = std::move(args);
    c.inv.window = caller.window;
    c.inv.responder = std::make_shared<ws::Responder>(
        [promise](bool ok, const nlohmann::json& p) { promise->set_value({ok, p}); });
    c.page_url = caller.page_url;
    ws::handle_ui_call(*app, std::move(c));
    // A call that is not answered becomes a failed Answer after ten seconds, so a lost answer
    // fails the test and does not hang it.
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return {false, "no answer"};
    return future.get();
  }
};

}  // namespace

TEST(Permissions, CallsAreRoutedAfterTheCheck) {
  Calls calls;
  const std::string home = calls.home.home.string();
  struct Case {
    const char* name;
    std::string command;
    nlohmann::json args;
    ws::Caller caller;
    bool ok;
    nlohmann::json payload;
  };
  // The cases show the order of the checks. A remote page that names a real folder is refused by
  // the ACL before the path matters, and "plugin:menu|new" passes the ACL before it gets the
  // reason why it is left out. Bytes travel as Base64 under "$bytes", where "PNG" becomes "UE5H",
  // while text is sent as it is. The cases of both openers are refusals, so the test starts no
  // other program.
  const std::vector<Case> cases = {
      {"version", "plugin:app|version", {}, kMain, true, "2.8.3"},
      {"no current link", "plugin:deep-link|get_current", {}, kMain, true, nullptr},
      {"bytes of a picked file", "plugin:fs|read_file", {{"path", home + "/picked.png"}}, kMain, true,
       {{"$bytes", "UE5H"}}},
      {"text of a file", "plugin:fs|read_text_file", {{"path", home + "/picked.png"}}, kMain, true, "PNG"},
      {"file outside", "plugin:fs|read_file", {{"path", "/etc/passwd"}}, kMain, false, "forbidden path: /etc/passwd"},
      {"write refused", "plugin:fs|write_file", {{"path", home + "/x"}}, kMain, false,
       "Command plugin:fs|write_file not allowed by ACL"},
      {"facility command from a remote page", "plugin:app|version", {}, {"main", "https://evil.example/"}, false,
       "Command plugin:app|version not allowed by ACL"},
      {"permitted but left out", "plugin:menu|new", {}, kMain, false,
       "Command plugin:menu|new is not available in this shell: the shell builds its one menu, the tray's, itself; "
       "window main has no menu bar"},
      {"local path refused by the opener", "plugin:shell|open", {{"path", "/etc"}}, kMain, false,
       "Not allowed to open \"/etc\": only mailto:, tel:, http and https addresses can be opened"},
      {"folder opener refuses a relative path", "plugin:shell|open_folder", {{"path", "etc"}}, kMain, false,
       "Cannot open \"etc\": not an absolute path"},
      {"folder opener refuses a file", "plugin:shell|open_folder", {{"path", home + "/picked.png"}}, kMain, false,
       "Cannot open \"" + home + "/picked.png\": not a folder"},
      {"folder opener refuses a missing folder", "plugin:shell|open_folder", {{"path", home + "/none"}}, kMain,
       false, "Cannot open \"" + home + "/none\": no such folder"},
      {"folder opener without a path", "plugin:shell|open_folder", {{"folder", home}}, kMain, false,
       "missing text argument \"path\""},
      {"folder opener from a remote page", "plugin:shell|open_folder", {{"path", home}},
       {"main", "https://evil.example/"}, false, "Command plugin:shell|open_folder not allowed by ACL"},
      {"missing argument", "plugin:fs|read_file", {}, kMain, false, "missing text argument \"path\""},
      {"listen without a page to deliver to", "plugin:event|listen", {{"event", "sidecar-status"}}, kMain, false,
       "this page cannot receive events"},
      {"own command", "check_update", {}, kMain, true, nullptr},
      {"own command unknown", "Check_update", {}, kMain, false, "Command Check_update not found"},
      {"own command from a remote page", "check_update", {}, {"main", "https://evil.example/"}, false,
       "Command check_update not allowed by ACL"},
  };
  for (const auto& c : cases) {
    // Cases written with empty braces pass a null as their arguments, so they also show how a
    // command copes without an argument object.
    auto a = calls.call(c.command, c.args, c.caller);
    EXPECT_EQ(a.ok, c.ok) << c.name << ": " << a.payload;
    EXPECT_EQ(a.payload, c.payload) << c.name;
  }
  // The refused own command never reached the dispatcher.
  EXPECT_EQ(calls.commands_taken, (std::vector<std::string>{"check_update", "Check_update"}));
}

TEST(Permissions, OpenerPattern) {
  struct Case {
    const char* target;
    bool admitted;
  };
  for (const auto& c : std::vector<Case>{{"https://vantel.app/help", true},
                                         {"http://localhost:5000/x", true},
                                         {"mailto:support@vantel.app", true},
                                         {"tel:+15551234", false},  // "+" is not a word character
                                         {"tel:5551234", true},
                                         {"https://", false},
                                         {"file:///etc/passwd", false},
                                         {"/home/u/Videos", false},
                                         {"javascript:alert(1)", false},
                                         {"ftp://example.com/", false},
                                         {"HTTPS://EXAMPLE.COM", false}})
    EXPECT_EQ(ws::open_admitted(c.target), c.admitted) << c.target;
}

TEST(Permissions, EveryPermittedKeyHasAHandlerOrAReasonWhyNot) {
  std::vector<std::string> neither, twice;
  for (const auto& [key, entries] : set().allowed) {
    // A permitted key with neither a handler nor a reason would leave the page without a useful
    // answer, so such keys are gathered and reported together.
    const bool served = ws::is_served(key), listed = ws::unserved_reason(key).has_value();
    if (!served && !listed) neither.push_back(key);
  }
  std::map<std::string, int> declared;
  // Comparing with 2 and not with "more than 1" reports a key once, even if it is declared three
  // times.
  for (const auto& d : ws::facility_commands())
    if (++declared[d.key] == 2) twice.push_back(d.key);
  EXPECT_TRUE(neither.empty()) << "permitted, without a handler and without a reason: " << testing::PrintToString(neither);
  EXPECT_TRUE(twice.empty()) << "declared more than once: " << testing::PrintToString(twice);
  // Every key left out stands for a permitted key, so the list cannot outgrow the permission set.
  for (const auto& d : ws::facility_commands()) {
    // Served commands are passed over because they need not be permitted: the scheme registration
    // is declared, yet the set does not hold it.
    if (d.served()) continue;
    EXPECT_TRUE(set().allowed.count(d.key)) << d.key;
    EXPECT_FALSE(d.left_out_because.empty()) << d.key;
  }
  // The commands the UI calls are served.
  for (const char* key : {"plugin:shell|open", "plugin:shell|open_folder", "plugin:app|version", "plugin:dialog|open", "plugin:fs|read_file",
                          "plugin:event|listen", "plugin:event|unlisten"})
    EXPECT_TRUE(ws::is_served(key)) << key;
}

TEST(Permissions, ApplicationEventAndWindowCommands) {
  Calls calls;
  std::vector<std::string> log;
  auto main = std::make_shared<testing_support::FakeWindow>("main", &log);
  // A reference, so the values set below are the ones the fake window answers with.
  ws::WindowInfo& info = main->window_info;
  info.title = "Vantel";
  // The outer frame begins 60 pixels above the inner area (80 - 20) and is 60 taller (1660 -
  // 1600), like a title bar. Inner and outer values differ, so mixing them up would show in the
  // answers.
  info.inner_width = 2560, info.inner_height = 1600, info.inner_x = 100, info.inner_y = 80;
  info.outer_width = 2560, info.outer_height = 1660, info.outer_x = 100, info.outer_y = 20;
  info.scale_factor = 2;
  info.visible = true;
  info.theme = "dark";
  // The left monitor covers x from 0 to 1919 and the right one starts at 1920, so the point (2000,
  // 5) is on the right one and (-5, 5) on neither, which gives null. The left work area starts 32
  // pixels down and is 1080 - 32 = 1048 high.
  info.monitors = {{"left", 0, 0, 1920, 1080, 0, 32, 1920, 1048, 1}, {"right", 1920, 0, 3840, 2160, 1920, 0, 3840, 2160, 2}};
  // Indexes into monitors, different on purpose of the check: were the two the same, an answer
  // with the wrong one would pass.
  info.current_monitor = 1, info.primary_monitor = 0;
  info.cursor_x = 2000, info.cursor_y = 10;
  calls.app->windows().add(main);
  // One sink is registered for each label, so the two lists show who received an event. The label
  // "other" needs no window of that name for this.
  std::vector<std::pair<std::string, nlohmann::json>> main_events, other_events;
  calls.app->add_event_sink([&](const std::string& e, const nlohmann::json& p) { main_events.emplace_back(e, p); },
                            "main");
  calls.app->add_event_sink([&](const std::string& e, const nlohmann::json& p) { other_events.emplace_back(e, p); },
                            "other");

  const nlohmann::json right = {{"name", "right"},
                                {"size", {{"width", 3840}, {"height", 2160}}},
                                {"position", {{"x", 1920}, {"y", 0}}},
                                {"workArea", {{"size", {{"width", 3840}, {"height", 2160}}}, {"position", {{"x", 1920}, {"y", 0}}}}},
                                {"scaleFactor", 2.0}};
  struct Case {
    std::string command;
    nlohmann::json args;
    bool ok;
    nlohmann::json payload;
  };
  // The kind depends on the platform and the build, so the expected value is taken from the same
  // source; an empty one must reach the page as null.
  const std::string kind = ws::platform::words().installer_kind;
  // The cases run in order on one app, and the order counts: is_maximized is false at first and
  // true after the toggle between its two calls. A command without a label speaks of the window
  // that called, while an unknown label is an error.
  const std::vector<Case> cases = {
      {"plugin:app|name", {}, true, "Vantel"},
      {"plugin:app|identifier", {}, true, "com.vantel.app"},
      {"plugin:app|shell_version", {}, true, ws::kWindowShellVersion},
      {"plugin:app|bundle_type", {}, true, kind.empty() ? nlohmann::json(nullptr) : nlohmann::json(kind)},
      {"plugin:app|supports_multiple_windows", {}, true, true},
      {"plugin:window|title", {}, true, "Vantel"},
      {"plugin:window|title", {{"label", "main"}}, true, "Vantel"},
      {"plugin:window|title", {{"label", "settings"}}, false, "window not found: settings"},
      {"plugin:window|inner_size", {}, true, {{"width", 2560}, {"height", 1600}}},
      {"plugin:window|outer_position", {}, true, {{"x", 100}, {"y", 20}}},
      {"plugin:window|scale_factor", {}, true, 2.0},
      {"plugin:window|is_visible", {}, true, true},
      {"plugin:window|is_maximized", {}, true, false},
      {"plugin:window|theme", {}, true, "dark"},
      {"plugin:window|current_monitor", {}, true, right},
      {"plugin:window|primary_monitor", {}, true, nlohmann::json::parse(R"({"name":"left","position":{"x":0,"y":0},
        "scaleFactor":1.0,"size":{"height":1080,"width":1920},"workArea":{"position":{"x":0,"y":32},
        "size":{"height":1048,"width":1920}}})")},
      {"plugin:window|monitor_from_point", {{"x", 2000}, {"y", 5}}, true, right},
      {"plugin:window|monitor_from_point", {{"x", -5}, {"y", 5}}, true, nullptr},
      {"plugin:window|monitor_from_point", {}, false, "missing number arguments \"x\" and \"y\""},
      {"plugin:window|cursor_position", {}, true, {{"x", 2000}, {"y", 10}}},
      {"plugin:window|get_all_windows", {}, true, {"main"}},
      {"plugin:window|internal_toggle_maximize", {}, true, nullptr},
      {"plugin:window|is_maximized", {}, true, true},
      {"plugin:window|scene_identifier", {}, false, "Command plugin:window|scene_identifier is not available in this shell: it answers on iOS only"},
      {"plugin:event|emit", {{"event", "deck-changed"}, {"payload", {{"id", 7}}}}, true, nullptr},
      {"plugin:event|emit_to", {{"target", "main"}, {"event", "to-main"}, {"payload", 1}}, true, nullptr},
      {"plugin:event|emit_to", {{"target", {{"kind", "Window"}, {"label", "other"}}}, {"event", "to-other"}}, true, nullptr},
      {"plugin:event|emit", {{"event", "bad name!"}}, false, "invalid event name: bad name!"},
      {"plugin:event|emit_to", {{"event", "x"}}, false, "missing event target (a window label)"},
  };
  for (const auto& c : cases) {
    auto a = calls.call(c.command, c.args);
    EXPECT_EQ(a.ok, c.ok) << c.command << " " << c.args << ": " << a.payload;
    EXPECT_EQ(a.payload, c.payload) << c.command << " " << c.args;
  }
  // One entry shows that the toggle reached the window once and that the reading commands called
  // nothing the fake logs.
  EXPECT_EQ(log, std::vector<std::string>{"main.toggle_maximize"});
  // Gives the loop a turn to deliver what was emitted. Asking for the exit as soon as the app is
  // ready makes run return, and the lists are compared after that.
  calls.app->run([](ws::App& app, ws::RunEvent& ev) {
    if (std::holds_alternative<ws::ReadyEvent>(ev)) app.request_exit(0);
  });
  using Seen = std::vector<std::pair<std::string, nlohmann::json>>;
  // A plain emit reaches both sinks and emit_to one of them, whether the target is a label or an
  // object holding one. An event sent without a payload arrives with null, and the two refused
  // emits are in neither list.
  EXPECT_EQ(main_events, (Seen{{"deck-changed", {{"id", 7}}}, {"to-main", 1}}));
  EXPECT_EQ(other_events, (Seen{{"deck-changed", {{"id", 7}}}, {"to-other", nullptr}}));
}

TEST(Permissions, FileReadCommandsKeepToTheScopesOfTheirEntries) {
  // With the program's own set, only the two reads carry a scope: the other
  // read commands are carried out but admit no path.
  {
    Calls calls;
    const std::string home = calls.home.home.string();
    // The set permits these commands, so the refusal comes from the missing scope and speaks of
    // the path, not of the ACL.
    for (const char* command : {"plugin:fs|exists", "plugin:fs|read_dir", "plugin:fs|read_text_file_lines"}) {
      auto a = calls.call(command, {{"path", home}});
      EXPECT_EQ(a.payload, "forbidden path: " + home) << command;
    }
    auto lines = calls.call("plugin:fs|read_text_file_lines", {{"path", home + "/picked.png"}});
    EXPECT_FALSE(lines.ok);
  }
  // The same commands with the home scope on their entries.
  ws::PermissionSet scoped = vantel::config::main_window_permissions();
  // Scope 1 admits what lies below home. The keys must already be in the set: indexing an unknown
  // one would add an empty list, which has no front entry to change.
  for (const char* key : {"plugin:fs|exists", "plugin:fs|read_dir", "plugin:fs|read_text_file_lines"})
    scoped.allowed[key].front().scope = 1;
  Calls calls(scoped);
  const std::string home = calls.home.home.string();
  // The text mixes both kinds of line end, holds an empty line and ends without a line feed, so
  // the reading below covers each of these.
  std::ofstream(calls.home.home / "notes.txt") << "one\r\ntwo\n\nlast";
  fs::create_directories(calls.home.home / "sub");
  struct Case {
    std::string command;
    std::string path;
    bool ok;
    nlohmann::json payload;
  };
  // A missing file inside the scope is a plain false, even below a path that is itself a file.
  // Outside it, an existing and a missing file get the same refusal, so exists cannot be used to
  // probe there. A link in home counts by its target and is refused if that lies outside.
  const std::vector<Case> cases = {
      {"plugin:fs|exists", home + "/picked.png", true, true},
      {"plugin:fs|exists", home + "/missing.png", true, false},
      {"plugin:fs|exists", home + "/picked.png/below", true, false},
      {"plugin:fs|exists", home + "/link-out.txt", false, "forbidden path: " + home + "/link-out.txt"},
      {"plugin:fs|exists", "/etc/passwd", false, "forbidden path: /etc/passwd"},
      {"plugin:fs|exists", "/etc/missing", false, "forbidden path: /etc/missing"},
      {"plugin:fs|read_dir", home + "/dir-out", false, "forbidden path: " + home + "/dir-out"},
      {"plugin:fs|read_dir", home + "/picked.png", false,
       "failed to read folder at path: " + home + "/picked.png: Not a directory"},
  };
  for (const auto& c : cases) {
    auto a = calls.call(c.command, {{"path", c.path}});
    EXPECT_EQ(a.ok, c.ok) << c.command << " " << c.path << ": " << a.payload;
    EXPECT_EQ(a.payload, c.payload) << c.command << " " << c.path;
  }
  auto listing = calls.call("plugin:fs|read_dir", {{"path", home}});
  ASSERT_TRUE(listing.ok) << listing.payload;
  // Sorted by name first, since the order in which a folder lists its entries is not fixed.
  std::map<std::string, nlohmann::json> by_name;
  for (const auto& e : listing.payload) by_name[e["name"]] = e;
  EXPECT_EQ(by_name.size(), 7u) << listing.payload;  // .local, dir-out, link-in.png, link-out.txt, notes.txt, picked.png, sub
  EXPECT_EQ(by_name["sub"], (nlohmann::json{{"name", "sub"}, {"isDirectory", true}, {"isFile", false}, {"isSymlink", false}}));
  // For a link, isFile speaks of the target and isSymlink of the entry itself, so both are true
  // here.
  EXPECT_EQ(by_name["link-in.png"]["isFile"], true);
  EXPECT_EQ(by_name["link-in.png"]["isSymlink"], true);

  // Opening gives back a resource id and no text; each later call with that id fetches one line.
  auto rid = calls.call("plugin:fs|read_text_file_lines", {{"path", home + "/notes.txt"}});
  ASSERT_TRUE(rid.ok) << rid.payload;
  std::vector<nlohmann::json> lines;
  // Six calls for four lines: the fifth gives null for the end and drops the resource, so the
  // sixth no longer finds the id. The carriage return after "one" is removed and the empty line is
  // kept as an empty text, which sets it apart from the end.
  for (int i = 0; i < 6; ++i) lines.push_back(calls.call("plugin:fs|read_text_file_lines_next", {{"rid", rid.payload}}).payload);
  const std::string gone = "no open file with resource id " + rid.payload.dump();
  EXPECT_EQ(lines, (std::vector<nlohmann::json>{"one", "two", "", "last", nullptr, gone}));
  // A reader that stops before the end gives the id back through the resources command, and the id
  // is unknown from then on.
  auto early = calls.call("plugin:fs|read_text_file_lines", {{"path", home + "/notes.txt"}});
  EXPECT_TRUE(calls.call("plugin:resources|close", {{"rid", early.payload}}).ok);
  EXPECT_FALSE(calls.call("plugin:fs|read_text_file_lines_next", {{"rid", early.payload}}).ok);
  // An id that is not a number is answered as if it had been left out.
  EXPECT_EQ(calls.call("plugin:resources|close", {{"rid", "x"}}).payload, "missing number argument \"rid\"");
}
