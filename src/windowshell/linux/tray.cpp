#include <libayatana-appindicator/app-indicator.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "../app.h"
#include "gtk_desktop.h"

namespace ws {
namespace {

class GtkTrayMenu : public Menu {
 public:
  GtkTrayMenu(std::vector<MenuItem> items, GtkWidget* menu) : items_(std::move(items)), menu_(menu) {
    g_object_ref_sink(menu_);
  }
  ~GtkTrayMenu() override { g_object_unref(menu_); }
  const std::vector<MenuItem>& items() const override { return items_; }
  GtkWidget* widget() const { return menu_; }

 private:
  std::vector<MenuItem> items_;
  GtkWidget* menu_;
};

// Lives until the process ends, as the indicator does.
struct Tray {
  App* app;
  TrayOptions options;
  AppIndicator* indicator = nullptr;
};

struct ItemBinding {
  Tray* tray;
  std::string id;
};

// Indicators take their picture from a file: the icon is written once per id
// under the user's runtime folder, replaced atomically.
Result<std::string> write_icon_file(const std::string& id, const Image& icon, std::string& folder) {
  GdkPixbuf* pixbuf = pixbuf_from_image(icon);
  if (!pixbuf) return error("the tray icon is not a valid RGBA image");
  folder = std::string(g_get_user_runtime_dir()) + "/vantel-tray";
  g_mkdir_with_parents(folder.c_str(), 0700);
  const std::string path = folder + "/" + id + ".png";
  const std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
  GError* err = nullptr;
  bool ok = gdk_pixbuf_save(pixbuf, tmp.c_str(), "png", &err, nullptr);
  g_object_unref(pixbuf);
  if (!ok) {
    std::string text = err ? err->message : "unknown error";
    g_clear_error(&err);
    return error("cannot write the tray icon: " + text);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return error("cannot write the tray icon " + path);
  }
  return path;
}

}  // namespace

Result<std::shared_ptr<Menu>> create_gtk_menu(const std::vector<MenuItem>& items) {
  GtkWidget* menu = gtk_menu_new();
  if (!menu) return error("GTK could not create a menu");
  for (const auto& item : items) {
    if (!item.separator && item.id.empty()) return error("a menu item needs an id");
    GtkWidget* w = item.separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.text.c_str());
    if (!item.separator) g_object_set_data_full(G_OBJECT(w), "item-id", g_strdup(item.id.c_str()), g_free);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  }
  gtk_widget_show_all(menu);
  return std::shared_ptr<Menu>(std::make_shared<GtkTrayMenu>(items, menu));
}

GtkWidget* gtk_menu_widget(const Menu& menu) {
  auto* m = dynamic_cast<const GtkTrayMenu*>(&menu);
  return m ? m->widget() : nullptr;
}

Status create_gtk_tray(App& app, TrayOptions options) {
  auto* menu = dynamic_cast<GtkTrayMenu*>(options.menu.get());
  if (!menu) return error("the tray needs a menu built by this desktop");
  std::string folder;
  auto icon_path = write_icon_file(options.id, options.icon, folder);
  if (!icon_path) return error(icon_path.error());

  auto* tray = new Tray{&app, std::move(options)};
  tray->indicator =
      app_indicator_new_with_path(tray->options.id.c_str(), tray->options.id.c_str(),
                                  APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
  if (!tray->indicator) {
    delete tray;
    return error("the tray icon could not be created");
  }
  // Indicators have no tooltip of their own; hosts show the title instead.
  app_indicator_set_title(tray->indicator, tray->options.tooltip.c_str());
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu->widget()));
  for (GList* c = children; c; c = c->next) {
    auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(c->data), "item-id"));
    if (!id) continue;
    auto* binding = new ItemBinding{tray, id};
    g_signal_connect_data(
        c->data, "activate",
        G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* b = static_cast<ItemBinding*>(data);
          if (b->tray->options.on_menu_event) b->tray->options.on_menu_event(*b->tray->app, MenuEvent{b->id});
        }),
        binding, [](gpointer data, GClosure*) { delete static_cast<ItemBinding*>(data); }, GConnectFlags(0));
  }
  g_list_free(children);
  app_indicator_set_menu(tray->indicator, GTK_MENU(menu->widget()));
  app_indicator_set_status(tray->indicator, APP_INDICATOR_STATUS_ACTIVE);
  return {};
}

namespace {

class GtkDesktop : public Desktop {
 public:
  Result<std::shared_ptr<Window>> create_window(App& app, const WindowOptions& options) override {
    return create_gtk_window(app, options);
  }
  Result<std::shared_ptr<Menu>> create_menu(const std::vector<MenuItem>& items) override {
    return create_gtk_menu(items);
  }
  Status create_tray(App& app, TrayOptions options) override { return create_gtk_tray(app, std::move(options)); }
};

}  // namespace

Desktop& gtk_desktop() {
  static GtkDesktop desktop;
  return desktop;
}

}  // namespace ws
