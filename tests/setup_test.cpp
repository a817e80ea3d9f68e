/*
 * Runs the shell's setup against a fake desktop and checks the order of its steps, what each step
 * receives and how failures end. The fixture replaces the parts of SetupEnvironment with lambdas
 * that record into two lists, one for desktop steps and one for background tasks, while the
 * backend is a real script run as a child process. Failures in the window and tray steps come back
 * as errors when setup runs straight through, but end the process with code 101 once that part has
 * been deferred. Separate tests cover how the data folder is resolved and what the embedded icon
 * contains.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>

#include "child_programs.h"
#include "fake_desktop.h"
#include "fake_event_loop.h"
#include "lib/app_icon.h"
#include "lib/setup_app.h"
#include "lib/shell_state.h"
#include "windowshell/child_process_facility.h"
#include "windowshell/file_access_facility.h"

using namespace vantel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::FakeDesktop;
using testing_support::ScratchDir;

namespace {

// The lookup owns the map, and the pointers it returns point into it, so they last only as long as
// that lookup object. A missing name gives nullptr, while a name set to "" gives an empty string.
EnvLookup env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// setup_app over the fake desktop, a real backend script and recorded tasks.
struct SetupApp : testing::Test {
  ScratchDir dir;
  FakeDesktop desktop;
  std::unique_ptr<ws::App> app;
  SetupEnvironment env;
  std::vector<std::string> started;  // background tasks, in order
  std::string supervised_data_dir;
  // Stays empty until start_supervisor runs, then holds the child's events so that a test can read
  // them after setup has returned.
  std::optional<ws::ChildEventStream> supervised_events;
  std::filesystem::path data_dir;
  std::filesystem::path program;

  void SetUp() override {
    ws::AppBuilder b;
    b.facility(std::make_unique<ws::ChildProcessFacility>());
    b.manage<BackendChild>().manage<ForceQuit>();
    app = std::move(*b.build(ws::AppContext{}, std::make_unique<testing_support::FakeEventLoop>()));
    // The parent folder doesn't exist either, so a test can tell if setup created any part of the
    // path.
    data_dir = dir.path() / "no such folder" / "com.vantel.app";
    // Prints the three variables on one line, so a single output event shows the environment the
    // backend was given.
    program = dir.script("vantel-backend", "echo \"$DATA_DIR|$PORT|$HTTPS_PORT\"");
    env.desktop = &desktop;
    env.data_dir = [this]() -> ws::Result<std::filesystem::path> { return data_dir; };
    env.locate_backend = [this]() -> ws::Result<std::filesystem::path> {
      // Goes into the desktop's log rather than started, so its place after the window and tray
      // steps can be checked in one list.
      desktop.log.push_back("locate backend");
      // Read at call time: a test can point program elsewhere after SetUp and still use this
      // lambda.
      return program;
    };
    env.start_supervisor = [this](ws::App&, std::string d, ws::ChildEventStream events) {
      started.push_back("supervisor");
      supervised_data_dir = d;
      supervised_events.emplace(std::move(events));
    };
    env.start_update_check = [this](ws::App&) { started.push_back("update check"); };
  }

  // Reads the slot under its mutex and returns a shared copy, so the child stays alive after the
  // lock is released.
  std::shared_ptr<ws::CommandChild> backend_child() {
    auto& slot = app->state<BackendChild>();
    std::lock_guard lock(slot.mutex);
    return slot.child;
  }
};

}  // namespace

TEST(DataDir, XdgDataHomeWhenAbsoluteElseTheHomeFolder) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string expected;
  };
  // A relative or empty XDG_DATA_HOME is treated as if it were unset: "relative/dir" with HOME
  // "/home/u" gives "/home/u/.local/share/com.vantel.app".
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/com.vantel.app"},
      {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.vantel.app"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/com.vantel.app"},
      {{{"HOME", "/home/u"}}, "/home/u/.local/share/com.vantel.app"},
  };
  for (const auto& c : cases) {
    auto dir = resolve_data_dir(env_of(c.vars));
    ASSERT_TRUE(dir) << dir.error();
    EXPECT_EQ(dir->string(), c.expected);
  }
  // Without HOME the account's own home folder is used.
  auto fallback = resolve_data_dir(env_of({}));
  ASSERT_TRUE(fallback) << fallback.error();
  // The real account's folder differs from machine to machine, so only the form of the path is
  // checked.
  EXPECT_TRUE(fallback->is_absolute());
  EXPECT_EQ(fallback->filename(), "com.vantel.app");
}

// The backend's DATA_DIR and the file scopes' "$APPDATA" are one folder under one rule.
TEST(DataDir, FileScopesUseTheSameFolder) {
  // Puts both variables back in its destructor, so they are restored even when an ASSERT leaves
  // the test early. The optional keeps "unset" apart from "set to empty".
  struct Restore {
    std::map<std::string, std::optional<std::string>> saved;
    Restore() {
      for (const char* name : {"HOME", "XDG_DATA_HOME"})
        saved[name] = getenv(name) ? std::optional<std::string>(getenv(name)) : std::nullopt;
    }
    ~Restore() {
      for (const auto& [name, value] : saved)
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
  } restore;
  const std::string home = "/home/u";
  // One value for each way the folder is chosen: absolute, relative and empty. Both variables are
  // set before the facility is initialized and the folder resolved, so both sides work from the
  // same values.
  for (const char* xdg : {"/xdg", "relative/dir", ""}) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", xdg, 1);
    ws::FileAccessFacility files;
    ws::AppBuilder b;
    auto app = b.build(ws::AppContext{}, std::make_unique<testing_support::FakeEventLoop>());
    ASSERT_TRUE(app);
    ASSERT_TRUE(files.initialize(**app).ok());
    EXPECT_EQ(files.variables().home, home);
    EXPECT_EQ(std::filesystem::path(files.variables().appdata) / "com.vantel.app", *resolve_data_dir()) << xdg;
  }
}

TEST_F(SetupApp, RunsItsStepsInOrderAndStartsTheBackendWithItsEnvironment) {
  testing::internal::CaptureStdout();
  auto st = setup_app_with(*app, env);
  // The capture ends before the first ASSERT. If that left the test with the capture still open,
  // the next CaptureStdout in this process would abort.
  std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(st) << st.error();

  EXPECT_EQ(out, "Vantel data directory: " + data_dir.string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(data_dir.parent_path())) << "the shell must not create the data folder";
  EXPECT_THAT(desktop.log, ElementsAre("create_window main", "main.set_icon", "create_menu",
                                       "create_tray vantel-main", "locate backend"));
  EXPECT_THAT(started, ElementsAre("supervisor", "update check"));

  const ws::WindowOptions& w = desktop.window_options;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Vantel");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(std::tie(w.width, w.height, w.min_width, w.min_height), std::make_tuple(1280, 800, 800, 600));
  EXPECT_EQ(desktop.window->icon.width, 512);
  EXPECT_EQ(desktop.window->icon.height, 512);
  EXPECT_EQ(desktop.window->icon.png.data(), app_icon().png.data()) << "the embedded icon, not a copy";

  const ws::TrayOptions& tray = desktop.tray;
  EXPECT_EQ(tray.tooltip, "Vantel");
  EXPECT_EQ(tray.icon.png.data(), desktop.window->icon.png.data());
  ASSERT_TRUE(tray.menu);
  const auto& items = tray.menu->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(std::tie(items[0].id, items[0].text), std::make_tuple(std::string("show"), std::string("Show Vantel")));
  EXPECT_TRUE(items[1].separator);
  EXPECT_EQ(std::tie(items[2].id, items[2].text), std::make_tuple(std::string("quit"), std::string("Quit")));

  // The tray's handlers are the shell's: "show" reaches window "main".
  desktop.log.clear();
  // Calls the stored handler directly, as a click on the menu entry would.
  tray.on_menu_event(*app, {"show"});
  EXPECT_THAT(desktop.log, ElementsAre("main.show", "main.unminimize", "main.set_focus"));

  ASSERT_NE(backend_child(), nullptr);
  EXPECT_EQ(supervised_data_dir, data_dir.string());
  ASSERT_TRUE(supervised_events);
  // Moves the stream out and drains it. The first event must be the script's output line, with its
  // newline still attached.
  auto events = testing_support::collect(std::move(*supervised_events));
  ASSERT_FALSE(events.empty());
  auto* line = std::get_if<ws::OutputLine>(&events.front());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->bytes, data_dir.string() + "|5000|5443\n");
}

// The hook lets window main show its page first: the icon, the tray and the
// backend follow, and a failure among them still ends the program.
TEST_F(SetupApp, TheRestFollowsTheWindowLater) {
  // In this style the death test's child process starts the test program again and reruns this
  // test from the top up to EXPECT_EXIT.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::function<void()> rest;
  // Only stores the continuation, so setup returns with nothing but the window created until the
  // test calls rest().
  env.after_window = [&](ws::App&, ws::Window&, std::function<void()> r) { rest = std::move(r); };
  testing::internal::CaptureStdout();
  auto st = setup_app_with(*app, env);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(st) << st.error();
  EXPECT_THAT(desktop.log, ElementsAre("create_window main"));
  EXPECT_EQ(backend_child(), nullptr);
  ASSERT_TRUE(rest);
  rest();
  EXPECT_THAT(desktop.log, ElementsAre("create_window main", "main.set_icon", "create_menu",
                                       "create_tray vantel-main", "locate backend"));
  EXPECT_THAT(started, ElementsAre("supervisor", "update check"));
  EXPECT_NE(backend_child(), nullptr);

  desktop.fail = "tray";
  // The first run left a window labelled "main" behind; it is taken away before setup creates
  // another.
  app->windows().remove("main");
  testing::internal::CaptureStdout();
  // Setup succeeds although the tray is set to fail, because that step is now inside rest. With no
  // caller left to return an error to, rest() exits with 101.
  ASSERT_TRUE(setup_app_with(*app, env));
  testing::internal::GetCapturedStdout();
  EXPECT_EXIT(rest(), testing::ExitedWithCode(101), "Failed to setup app: no tray for you");
}

// Out of the box the rest waits for window main to be on screen, and no
// longer: the backend must be listening by the time the page first connects,
// which comes before or with its first paint.
TEST_F(SetupApp, OutOfTheBoxTheRestWaitsForMainToMapNotToPaint) {
  env.after_window = default_setup_environment().after_window;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(setup_app_with(*app, env));
  testing::internal::GetCapturedStdout();
  EXPECT_THAT(desktop.log, ElementsAre("create_window main"));
  EXPECT_EQ(backend_child(), nullptr);
  // Mapping alone has to release the rest. The empty waiting_for_paint list shows that nothing was
  // put off until the first paint.
  desktop.window->map();
  EXPECT_TRUE(desktop.window->waiting_for_paint.empty());
  EXPECT_THAT(desktop.log, ElementsAre("create_window main", "main.set_icon", "create_menu",
                                       "create_tray vantel-main", "locate backend"));
  EXPECT_THAT(started, ElementsAre("supervisor", "update check"));
  EXPECT_NE(backend_child(), nullptr);
}

TEST_F(SetupApp, WindowAndTrayFailuresAreReturnedBeforeTheBackendStarts) {
  struct Case {
    const char* fail;
    const char* error;
  };
  const Case cases[] = {{"window", "no window for you"},
                        {"icon", "set_icon failed"},
                        {"menu", "no menu for you"},
                        {"tray", "no tray for you"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fail);
    desktop.log.clear();
    desktop.fail = c.fail;
    // The icon, menu and tray cases fail after the window was created, so each would leave "main"
    // behind for the next case. In the first case there is nothing to remove.
    app->windows().remove("main");
    testing::internal::CaptureStdout();
    auto st = setup_app_with(*app, env);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error(), c.error);
    EXPECT_THAT(desktop.log, testing::Not(testing::Contains("locate backend")));
    EXPECT_EQ(backend_child(), nullptr);
    EXPECT_TRUE(started.empty());
  }
}

TEST_F(SetupApp, UnrecoverableStepsEndTheProgramWith101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Executes only in the death test's child process, which exits inside setup, so the capture
  // needs no matching end.
  auto run = [this] {
    testing::internal::CaptureStdout();
    (void)setup_app_with(*app, env);
  };

  // The overrides below pile up, and each breaks an earlier step than the one before: spawning,
  // then locating, then the data folder. The newest failure is therefore reached first and its
  // message is the one seen.
  program = dir.path() / "missing-backend";
  EXPECT_EXIT(run(), testing::ExitedWithCode(101), "Failed to spawn backend sidecar: .*No such file or directory");

  env.locate_backend = []() -> ws::Result<std::filesystem::path> { return ws::error("no /proc here"); };
  EXPECT_EXIT(run(), testing::ExitedWithCode(101), "vantel-backend was not found.*make build.*no /proc here");

  env.data_dir = []() -> ws::Result<std::filesystem::path> { return ws::error("HOME is not set"); };
  EXPECT_EXIT(run(), testing::ExitedWithCode(101), "Failed to resolve app data directory: HOME is not set");
}

TEST(AppIcon, IsTheEmbedded512By512RgbaImage) {
  ws::Image icon = app_icon();
  EXPECT_EQ(std::tie(icon.width, icon.height), std::make_tuple(512, 512));
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, icon.png.data(), icon.png.size(), nullptr));
  // Closing the loader marks the end of the data and fails if the image is incomplete, so the
  // pixbuf is examined only afterwards.
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(decoded), 512);
  EXPECT_EQ(gdk_pixbuf_get_height(decoded), 512);
  ASSERT_EQ(gdk_pixbuf_get_n_channels(decoded), 4);
  // Transparent corners, an opaque middle: the picture really is in there.
  const guchar* px = gdk_pixbuf_read_pixels(decoded);
  // Rows can be padded, so row offsets use the stride instead of width * 4.
  const int stride = gdk_pixbuf_get_rowstride(decoded);
  EXPECT_EQ(px[3], 0);
  // The alpha byte of column 256 in row 256: 256 * 4 + 3 = 1027 bytes into that row.
  EXPECT_EQ(px[256 * stride + 256 * 4 + 3], 255);
  // The loader owns the pixbuf, so this releases both, and px must not be used after it.
  g_object_unref(loader);
}
