// A window with a real web view, checked from inside:
// 1. a client-side route loads through the asset scheme, and the title its
//    scripts leave shows the inline script held back by the page's
//    Content-Security-Policy header while the module ran;
// 2. a close that the run-event handler prevents keeps the window;
// 3. a close let through removes it, and the last window gone ends the loop;
// 4. the tray's menu items report their ids to the tray's handler;
// 5. windows without an icon of their own get the context's default icon.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <iostream>
#include <map>

#include "windowshell/app.h"
#include "windowshell/linux/gtk_desktop.h"
#include "windowshell/platform.h"
#include "windowshell/process_exit.h"

namespace {

struct PageAssets : ws::AssetSource {
  std::map<std::string, std::string, std::less<>> files;
  std::vector<std::string> digests;
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    auto it = files.find(key);
    if (it == files.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  const std::vector<std::string>& script_digests() const override { return digests; }
};

constexpr const char* kExpected = "page + module";

}  // namespace

int main() {
  auto loop = ws::platform::make_event_loop();
  if (!loop) {
    std::cerr << loop.error() << "\n";
    return 2;
  }
  auto assets = std::make_shared<PageAssets>();
  assets->files["/index.html"] =
      "<html><head><title>page</title>"
      "<script>document.title = 'inline script ran'</script>"
      "<script type=module src='/assets/main.js'></script></head><body>probe</body></html>";
  assets->files["/assets/main.js"] = "document.title += ' + module'";
  ws::AppContext ctx;
  ctx.assets = assets;
  ctx.csp = "default-src 'self'; script-src 'self'";
  ctx.default_icon = ws::Image{32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 200)};

  static bool allow_close = false;
  static int close_requests = 0;
  ws::AppBuilder builder;
  builder.setup([](ws::App& app) -> ws::Status {
    ws::WindowOptions options;
    options.label = "main";
    options.url = "settings";  // a route of the UI, answered with the page shell
    options.title = "Probe";
    options.width = 400;
    options.height = 300;
    auto window = ws::platform::desktop().create_window(app, options);
    if (!window) return ws::error(window.error());
    GList* icons = gtk_window_get_default_icon_list();
    bool default_icon = g_list_length(icons) == 1 && gdk_pixbuf_get_width(GDK_PIXBUF(icons->data)) == 32 &&
                        gdk_pixbuf_get_height(GDK_PIXBUF(icons->data)) == 32;
    g_list_free(icons);
    if (!default_icon) return ws::error("windows without an icon of their own have no default icon");
    std::cout << "windows without an icon of their own get the default icon" << std::endl;

    auto menu = ws::platform::desktop().create_menu(
        {ws::MenuItem::item("show", "Show"), ws::MenuItem::divider(), ws::MenuItem::item("quit", "Quit")});
    if (!menu) return ws::error(menu.error());
    static std::vector<std::string> chosen;
    ws::TrayOptions tray{"vantel-probe", ws::Image{1, 1, {255, 0, 0, 255}}, "Probe", *menu,
                      [](ws::App&, const ws::MenuEvent& e) { chosen.push_back(e.id); }, nullptr};
    if (auto st = ws::platform::desktop().create_tray(app, tray); !st) return st;
    GList* items = gtk_container_get_children(GTK_CONTAINER(ws::gtk_menu_widget(**menu)));
    for (GList* i = items; i; i = i->next) gtk_menu_item_activate(GTK_MENU_ITEM(i->data));
    g_list_free(items);
    if (chosen != std::vector<std::string>{"show", "quit"}) return ws::error("tray menu items reported wrongly");
    std::cout << "tray menu items report show and quit" << std::endl;
    g_timeout_add(250, [](gpointer data) -> gboolean {
      auto& app = *static_cast<ws::App*>(data);
      static int ticks = 0;
      GtkWindow* toplevel = nullptr;
      std::string title;
      GList* windows = gtk_window_list_toplevels();
      for (GList* w = windows; w; w = w->next) {
        GtkWidget* child = GTK_IS_BIN(w->data) ? gtk_bin_get_child(GTK_BIN(w->data)) : nullptr;
        if (!child || !WEBKIT_IS_WEB_VIEW(child)) continue;
        toplevel = GTK_WINDOW(w->data);
        if (const char* t = webkit_web_view_get_title(WEBKIT_WEB_VIEW(child))) title = t;
      }
      g_list_free(windows);
      static int step = 0;
      if (step == 0 && title != kExpected) {
        if (++ticks <= 60) return G_SOURCE_CONTINUE;
        std::cout << "title: " << title << std::endl;
        ws::exit_process(1);
      }
      // Closing is queued as the window manager's request would be: each
      // step is checked on a later tick, once its request has arrived.
      auto main = app.windows().get("main");
      switch (step++) {
        case 0: {
          std::cout << "title: " << title << std::endl;
          // What pages may read of the window, from GTK and the display.
          const ws::WindowInfo info = main->info();
          const bool geometry = info.title == "Probe" && info.inner_width == 400 * info.scale_factor &&
                                info.inner_height == 300 * info.scale_factor && info.visible && !info.minimized &&
                                info.outer_width >= info.inner_width;
          const bool screen = !info.monitors.empty() && info.current_monitor >= 0 &&
                              info.monitors[info.current_monitor].width == 1920 &&
                              info.monitors[info.current_monitor].height == 1080;
          if (!geometry || !screen) {
            std::cout << "window information: title " << info.title << ", " << info.inner_width << "x"
                      << info.inner_height << ", visible " << info.visible << ", monitors " << info.monitors.size()
                      << std::endl;
            ws::exit_process(1);
          }
          std::cout << "the window reports its title, size and monitor" << std::endl;
        }
          gtk_window_close(toplevel);  // as the title-bar button does
          return G_SOURCE_CONTINUE;
        case 1: {
          // gtk_window_close queues its delete event on an idle: a loaded
          // machine may not have run it by this tick.
          static int waited = 0;
          if (close_requests == 0 && ++waited <= 40) {
            --step;
            return G_SOURCE_CONTINUE;
          }
          if (close_requests != 1 || !main || !main->is_visible()) {
            std::cout << "a prevented close did not keep the window (close requests: " << close_requests << ")"
                      << std::endl;
            ws::exit_process(1);
          }
          std::cout << "prevented close kept the window" << std::endl;
          allow_close = true;
          gtk_window_close(toplevel);
          return G_SOURCE_CONTINUE;
        }
        default:
          // The loop ends once the window is gone.
          if (++ticks > 100) ws::exit_process(1);
          return G_SOURCE_CONTINUE;
      }
    }, &app);
    return {};
  });
  auto app = builder.build(ctx, std::move(*loop));
  if (!app) return 2;
  bool exited = false;
  int code = (*app)->run([&](ws::App&, ws::RunEvent& ev) {
    if (auto* close = std::get_if<ws::CloseRequestedEvent>(&ev)) {
      ++close_requests;
      if (!allow_close) close->prevent();
    }
    if (std::holds_alternative<ws::ExitEvent>(ev)) exited = true;
  });
  bool removed = !(*app)->windows().get("main");
  std::cout << (removed ? "close let through removed the window" : "a close let through left the window")
            << std::endl;
  std::cout << (exited ? "the loop ended with the last window" : "no exit event") << std::endl;
  return removed && close_requests == 2 && exited && code == 0 ? 0 : 1;
}
