// The credential store against a real Secret Service: gnome-keyring in a
// private D-Bus session that the test starts, and with no store at all. Each
// runs this test binary again inside the prepared environment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "config/main_window_permissions.h"
#include "fake_desktop.h"
#include "fake_event_loop.h"
#include "windowshell/app.h"
#include "windowshell/credentials.h"
#include "windowshell/ui_call.h"

using testing_support::FakeEventLoop;
namespace fs = std::filesystem;

namespace {

// What a page would get back: with ok the result, otherwise the error text.
struct Answer {
  bool ok;
  nlohmann::json payload;
};

// An app with the credentials facility, a fake event loop and the real permissions of the main
// window, so a call is checked and answered as one from a page. Without a store of its own, a test
// reaches the one the desktop offers.
struct StoreApp {
  std::unique_ptr<ws::App> app;
  explicit StoreApp(std::unique_ptr<ws::CredentialStore> store = nullptr) {
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::CredentialsFacility>(std::move(store)));
    ws::AppContext ctx;
    ctx.identifier = "com.vantel.test";
    ctx.permissions = std::make_shared<ws::PermissionSet>(vantel::config::main_window_permissions());
    app = std::move(*b.build(ctx, std::make_unique<FakeEventLoop>()));
  }
  // Waits for the answer. After 20 seconds it gives a refusal with "no answer", so a lost call
  // fails a check instead of hanging the test.
  Answer call(const std::string& command, nlohmann::json args, const std::string& window = "main") {
    auto future = start(command, std::move(args), window);
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {false, "no answer"};
    return future.get();
  }
  // Sends the call and returns at once, for tests that look at calls still waiting.
  std::future<Answer> start(const std::string& command, nlohmann::json args, const std::string& window = "main") {
    // Shared with the responder, which may answer after this function has returned.
    auto promise = std::make_shared<std::promise<Answer>>();
    auto future = promise->get_future();
    ws::UiCall c;
    c.inv.command = command;
    c.inv.args = std::move(args);
    c.inv.window = window;
    // A promise takes one value only: a second answer to the same call would throw here.
    c.inv.responder =
        std::make_shared<ws::Responder>([promise](bool ok, const nlohmann::json& p) { promise->set_value({ok, p}); });
    c.page_url = "app://localhost/index.html";
    ws::handle_ui_call(*app, std::move(c));
    return future;
  }
};

// The path of the running test binary, whatever folder or name it was started with.
std::string self() { return fs::read_symlink("/proc/self/exe").string(); }

// Runs `command` through sh; returns exit status and output.
std::pair<int, std::string> run(const std::string& command) {
  // Error output is joined to the output, so the messages of a failed inner run show up in the
  // outer test.
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  std::array<char, 512> buf;
  while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
  // If the pipe could not be opened the status is -1, which does not count as a normal exit, so
  // the result is -1. A shell ended by a signal gives -1 as well.
  int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

struct TempHome {
  fs::path path;
  TempHome() {
    // An array and not a literal, because mkdtemp writes the chosen name over the X's.
    char tmpl[] = "/tmp/vantel-keyring-XXXXXX";
    path = mkdtemp(tmpl);
  }
  // The keyring daemon leaves when its bus ends, a moment after the session
  // has returned, and removes its own files on the way out: clearing the
  // folder can race it, so a vanished entry is no failure and we try again.
  ~TempHome() {
    // About five seconds in all; after that the folder is left behind without an error.
    for (int i = 0; i < 100; ++i) {
      std::error_code ec;
      fs::remove_all(path, ec);
      if (!fs::exists(path, ec)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Start of a command line that moves the home, data, configuration and runtime folders into the
  // scratch folder, away from the user's own keyring, and takes the displays away. It ends with a
  // blank, so more variables or the program can follow.
  std::string env() const {
    const std::string p = path.string();
    return "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + p + " XDG_DATA_HOME=" + p + "/data XDG_CONFIG_HOME=" + p +
           "/config XDG_RUNTIME_DIR=" + p + " ";
  }
};

}  // namespace

TEST(Credentials, AgainstARealSecretService) {
  if (std::getenv("VANTEL_CREDENTIALS_INNER")) GTEST_SKIP() << "outer test";
  TempHome home;
  // The path of this binary follows the quoted script and so becomes its $0, which exec then runs.
  // The daemon reads an empty line as the password that unlocks the new keyring, and the && lets
  // the tests start only if that worked. The timeout ends a session that hangs.
  auto [code, out] = run(home.env() + "VANTEL_CREDENTIALS_INNER=keyring timeout 120 dbus-run-session -- sh -c '" +
                         "printf \"\\n\" | gnome-keyring-daemon --unlock --components=secrets >/dev/null && " +
                         "exec \"$0\" --gtest_filter=CredentialsInKeyring.*' " + self());
  EXPECT_EQ(code, 0) << out;
  // An exit code of 0 is not enough: a skipped test, or a filter that matches nothing, gives it
  // too.
  EXPECT_THAT(out, testing::HasSubstr("[  PASSED  ] 1 test"));
  EXPECT_THAT(out, testing::Not(testing::HasSubstr("SKIPPED")));
  // The inner test saves a value that starts with this word; it must not show up in any output.
  EXPECT_THAT(out, testing::Not(testing::HasSubstr("hunter2")));
}

TEST(Credentials, RefusalWhenNoStoreAnswers) {
  if (std::getenv("VANTEL_CREDENTIALS_INNER")) GTEST_SKIP() << "outer test";
  TempHome home;
  // The bus address names a socket in the fresh folder that nobody has created, so connecting to
  // it fails.
  auto [code, out] = run(home.env() + "VANTEL_CREDENTIALS_INNER=none DBUS_SESSION_BUS_ADDRESS=unix:path=" +
                         home.path.string() + "/no-bus timeout 60 " + self() +
                         " --gtest_filter=CredentialsWithoutStore.*");
  EXPECT_EQ(code, 0) << out;
  EXPECT_THAT(out, testing::HasSubstr("[  PASSED  ] 1 test"));
  EXPECT_THAT(out, testing::Not(testing::HasSubstr("SKIPPED")));
}

TEST(CredentialsInKeyring, GetSetDeleteThroughTheBridgeCommands) {
  // The value and not just the presence of the variable is compared, because the two inner tests
  // need different surroundings.
  const char* inner = std::getenv("VANTEL_CREDENTIALS_INNER");
  if (!inner || std::string(inner) != "keyring") GTEST_SKIP() << "runs inside its own D-Bus session";
  StoreApp store;
  // The keyring is new, so the name is not there yet: that reads as null. The steps below build on
  // each other and on this empty start.
  EXPECT_EQ(store.call("plugin:credentials|get", {{"key", "accountJwt"}}).payload, nullptr);
  // The last two bytes are one character outside ASCII, which must come back unchanged.
  auto set = store.call("plugin:credentials|set", {{"key", "accountJwt"}, {"value", "hunter2-\xC3\xA9"}});
  ASSERT_TRUE(set.ok) << set.payload;
  auto got = store.call("plugin:credentials|get", {{"key", "accountJwt"}});
  EXPECT_TRUE(got.ok);
  EXPECT_EQ(got.payload, "hunter2-\xC3\xA9");
  // Overwriting keeps one item.
  ASSERT_TRUE(store.call("plugin:credentials|set", {{"key", "accountJwt"}, {"value", "second"}}).ok);
  EXPECT_EQ(store.call("plugin:credentials|get", {{"key", "accountJwt"}}).payload, "second");
  // A name that was not set stays empty, whatever is stored under another.
  EXPECT_EQ(store.call("plugin:credentials|get", {{"key", "obsPassword"}}).payload, nullptr);

  ASSERT_TRUE(store.call("plugin:credentials|delete", {{"key", "accountJwt"}}).ok);
  EXPECT_EQ(store.call("plugin:credentials|get", {{"key", "accountJwt"}}).payload, nullptr);
  // Deleting what is not there is no failure.
  EXPECT_TRUE(store.call("plugin:credentials|delete", {{"key", "accountJwt"}}).ok);

  auto bad_key = store.call("plugin:credentials|get", {{"key", ""}});
  EXPECT_FALSE(bad_key.ok);
  EXPECT_EQ(bad_key.payload, "a credential name must have 1 to 256 characters");
  auto no_value = store.call("plugin:credentials|set", {{"key", "x"}});
  EXPECT_EQ(no_value.payload, "missing text argument \"value\"");
  // The name is valid and only the window differs, so the refusal comes from the permissions.
  auto other_window = store.call("plugin:credentials|get", {{"key", "accountJwt"}}, "popup");
  EXPECT_EQ(other_window.payload, "Command plugin:credentials|get not allowed by ACL");
}

TEST(CredentialsWithoutStore, CallsRejectWithAClearTextAndNoSecret) {
  const char* inner = std::getenv("VANTEL_CREDENTIALS_INNER");
  if (!inner || std::string(inner) != "none") GTEST_SKIP() << "runs with no D-Bus session";
  StoreApp store;
  for (const auto& [command, args] : std::vector<std::pair<std::string, nlohmann::json>>{
           {"plugin:credentials|get", {{"key", "accountJwt"}}},
           {"plugin:credentials|set", {{"key", "accountJwt"}, {"value", "hunter2"}}},
           {"plugin:credentials|delete", {{"key", "accountJwt"}}},
       }) {
    auto a = store.call(command, args);
    EXPECT_FALSE(a.ok) << command;
    // Reading the payload as text below would throw for any other type.
    ASSERT_TRUE(a.payload.is_string()) << command;
    // Only the beginning of the text is fixed; what follows it is left open.
    EXPECT_THAT(a.payload.get<std::string>(), testing::StartsWith("Credential store not available")) << command;
    // The set call carries this value, and its error text must not repeat it.
    EXPECT_THAT(a.payload.get<std::string>(), testing::Not(testing::HasSubstr("hunter2")));
  }
}

namespace {

// A store over a map that belongs to the test, which can so look at what was saved. The map has to
// outlive the store.
struct MemoryStore : ws::CredentialStore {
  std::map<std::string, std::string>* items;
  explicit MemoryStore(std::map<std::string, std::string>* i) : items(i) {}
  ws::Result<std::optional<std::string>> get(const std::string& key) override {
    auto it = items->find(key);
    // A missing name is an empty optional, not an error.
    return it == items->end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  }
  ws::Status set(const std::string& key, const std::string& value) override {
    (*items)[key] = value;
    return {};
  }
  // Erasing a name that is not there does nothing and still succeeds.
  ws::Status remove(const std::string& key) override {
    items->erase(key);
    return {};
  }
};

}  // namespace

TEST(Credentials, AValueTheStoreWouldCutShortIsRefusedNotSaved) {
  std::map<std::string, std::string> items;
  ws::CredentialsFacility facility(std::make_unique<MemoryStore>(&items));
  // The length 9 counts 4 + 1 + 4 characters. Without it the text would end at the NUL, and "pass"
  // would be tested instead.
  auto st = facility.set("obsPassword", std::string("pass\0word", 9));
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error(), "a credential value must not hold NUL characters");
  // This store would have kept the value as it is, so the empty map shows that the facility
  // refused it before the store was asked.
  EXPECT_TRUE(items.empty());
  ASSERT_TRUE(facility.set("obsPassword", "password"));
  EXPECT_EQ(items.at("obsPassword"), "password");
}

// The store's first call may start the keyring daemon: a window's calls wait
// for its page's first paint, then are all answered, in any command.
TEST(Credentials, AWindowsCallsWaitForItsFirstPaint) {
  std::map<std::string, std::string> items{{"accountJwt", "token"}};
  StoreApp store(std::make_unique<MemoryStore>(&items));
  std::vector<std::string> log;
  auto main = std::make_shared<testing_support::FakeWindow>("main", &log);
  // The tests above register no window, and their calls are answered without a paint. With this
  // one in place, calls from "main" wait for it.
  store.app->windows().add(main);

  // Sent with start(), because call() would block here until its limit: the paint comes later,
  // from this same thread.
  auto got = store.start("plugin:credentials|get", {{"key", "accountJwt"}});
  auto set = store.start("plugin:credentials|set", {{"key", "obsPassword"}, {"value", "secret"}});
  auto bad = store.start("plugin:credentials|set", {{"key", "obsPassword"}});
  // A malformed call is refused at once; the others wait.
  ASSERT_EQ(bad.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(bad.get().payload, "missing text argument \"value\"");
  // The two well-formed calls; the refused one is not among them.
  EXPECT_EQ(main->waiting_for_paint.size(), 2u);
  EXPECT_EQ(got.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  // The waiting call has not touched the store yet.
  EXPECT_FALSE(items.contains("obsPassword"));

  main->paint();
  ASSERT_EQ(got.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(got.get().payload, "token");
  // The map is read below only after this answer, when the store's write is done.
  ASSERT_EQ(set.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(set.get().ok);
  EXPECT_EQ(items.at("obsPassword"), "secret");
}
