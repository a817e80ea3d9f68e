// The tray icon on Linux. Where a StatusNotifierWatcher runs (the desktop's
// tray host), the icon is a StatusNotifierItem spoken over D-Bus with its menu
// exported by libdbusmenu: the host shows the tooltip, reports a left click
// as Activate and opens the menu itself. Where none runs, and whenever it
// goes away, an XEmbed tray icon (GtkStatusIcon) stands in, which reports
// clicks too, and does so when no host has shown the item within a few
// seconds (a bus that never answers).
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../app.h"
#include "../library_functions.h"
#include "gtk_desktop.h"

namespace ws {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

constexpr const char* kItemXml = R"XML(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)XML";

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

// Lives until the process ends, as the icon does.
struct Tray {
  App* app;
  TrayOptions options;
  GtkTrayMenu* menu;
  GDBusConnection* bus = nullptr;
  std::string bus_name;
  GVariant* pixmaps = nullptr;  // the icon in the sizes hosts ask for, made when first asked
  bool registered = false;      // with a watcher, which shows the item
  GtkStatusIcon* fallback = nullptr;

  void icon_event(TrayIconEvent::Kind kind, TrayIconEvent::Button button, TrayIconEvent::ButtonState state,
                  double x, double y) {
    TrayIconEvent e;
    e.kind = kind;
    e.button = button;
    e.state = state;
    e.position = {x, y};
    if (fallback) {
      GdkRectangle area{};
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      if (gtk_status_icon_get_geometry(fallback, nullptr, &area, nullptr))
        e.icon_rect = {double(area.x), double(area.y), double(area.width), double(area.height)};
      G_GNUC_END_IGNORE_DEPRECATIONS
    }
    if (options.on_icon_event) options.on_icon_event(*app, e);
  }
  void menu_event(const std::string& id) {
    if (options.on_menu_event) options.on_menu_event(*app, MenuEvent{id});
  }
  void popup_menu(const GdkEvent* trigger) {
    gtk_menu_popup_at_pointer(GTK_MENU(menu->widget()), trigger);
  }
};

// The icon as StatusNotifierItem pixmaps: ARGB32 in network byte order.
GVariant* icon_pixmaps(const Image& icon) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (GdkPixbuf* full = pixbuf_from_image(icon)) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      GdkPixbuf* scaled = gdk_pixbuf_scale_simple(full, size, size, GDK_INTERP_BILINEAR);
      if (!scaled) continue;
      const int stride = gdk_pixbuf_get_rowstride(scaled), channels = gdk_pixbuf_get_n_channels(scaled);
      const guchar* px = gdk_pixbuf_read_pixels(scaled);
      std::vector<guchar> argb;
      argb.reserve(static_cast<std::size_t>(size) * size * 4);
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          const guchar* p = px + y * stride + x * channels;
          argb.insert(argb.end(), {channels == 4 ? p[3] : guchar(255), p[0], p[1], p[2]});
        }
      GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
      g_variant_builder_add(&list, "(ii@ay)", size, size, bytes);
      g_object_unref(scaled);
    }
    g_object_unref(full);
  }
  return g_variant_ref_sink(g_variant_builder_end(&list));
}

GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

GVariant* item_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                        gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  const std::string p = name;
  const std::string& tip = tray->options.tooltip;
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  if (p == "Id") return g_variant_new_string(tray->options.id.c_str());
  if (p == "Title") return g_variant_new_string(tip.c_str());
  if (p == "Status") return g_variant_new_string("Active");
  if (p == "WindowId") return g_variant_new_int32(0);
  if (p == "IconPixmap") {
    if (!tray->pixmaps) tray->pixmaps = icon_pixmaps(tray->options.icon);
    return g_variant_ref(tray->pixmaps);
  }
  if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return no_pixmaps();
  if (p == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), tip.c_str(), "");
  if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (p == "Menu") return g_variant_new_object_path(kMenuPath);
  return g_variant_new_string("");  // the icon, overlay and attention names and the movie: none
}

void item_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* params,
                 GDBusMethodInvocation* invocation, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  const std::string m = method;
  g_dbus_method_invocation_return_value(invocation, nullptr);
  using E = TrayIconEvent;
  if (m == "Scroll") return;
  gint32 x = 0, y = 0;
  g_variant_get(params, "(ii)", &x, &y);
  // A host reports a click once it is over: the button's release.
  if (m == "Activate") tray->icon_event(E::Kind::Click, E::Button::Left, E::ButtonState::Up, x, y);
  if (m == "SecondaryActivate") tray->icon_event(E::Kind::Click, E::Button::Middle, E::ButtonState::Up, x, y);
  if (m == "ContextMenu") {
    tray->icon_event(E::Kind::Click, E::Button::Right, E::ButtonState::Up, x, y);
    tray->popup_menu(nullptr);
  }
}

const GDBusInterfaceVTable kItemVTable = {item_method, item_property, nullptr, {}};

// The XEmbed icon reports presses and releases itself; both releases open the menu.
gboolean on_fallback_button(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  using E = TrayIconEvent;
  E::Button button = event->button == 1 ? E::Button::Left : event->button == 3 ? E::Button::Right : E::Button::Middle;
  if (event->button > 3) return FALSE;
  if (event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS) {
    tray->icon_event(E::Kind::DoubleClick, button, E::ButtonState::Down, event->x_root, event->y_root);
    return TRUE;
  }
  const bool up = event->type == GDK_BUTTON_RELEASE;
  tray->icon_event(E::Kind::Click, button, up ? E::ButtonState::Up : E::ButtonState::Down, event->x_root,
                   event->y_root);
  if (up && button != E::Button::Middle) tray->popup_menu(reinterpret_cast<GdkEvent*>(event));
  return TRUE;
}

void show_fallback(Tray* tray, bool visible) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (visible && !tray->fallback) {
    GdkPixbuf* pixbuf = pixbuf_from_image(tray->options.icon);
    tray->fallback = gtk_status_icon_new_from_pixbuf(pixbuf);
    if (pixbuf) g_object_unref(pixbuf);
    gtk_status_icon_set_name(tray->fallback, tray->options.id.c_str());
    gtk_status_icon_set_title(tray->fallback, tray->options.tooltip.c_str());
    gtk_status_icon_set_tooltip_text(tray->fallback, tray->options.tooltip.c_str());
    g_signal_connect(tray->fallback, "button-press-event", G_CALLBACK(on_fallback_button), tray);
    g_signal_connect(tray->fallback, "button-release-event", G_CALLBACK(on_fallback_button), tray);
  }
  if (tray->fallback) gtk_status_icon_set_visible(tray->fallback, visible);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void on_registered(GObject* source, GAsyncResult* result, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  GError* err = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &err);
  if (reply) g_variant_unref(reply);
  tray->registered = reply != nullptr;
  if (err) {
    g_printerr("tray: the status notifier watcher refused the icon: %s\n", err->message);
    g_clear_error(&err);
  }
  show_fallback(tray, !tray->registered);
}

void on_watcher_appeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", tray->bus_name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                         on_registered, tray);
}

void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  tray->registered = false;
  show_fallback(tray, true);
}

void on_name_acquired(GDBusConnection* bus, const gchar*, gpointer data) {
  g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
                                 on_watcher_vanished, data, nullptr);
}

void on_name_lost(GDBusConnection*, const gchar*, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  tray->registered = false;
  show_fallback(tray, true);
}

// A choice made in the host's menu reaches the handler once the host's call
// has its answer: after the call returns, and its reply is written out. So
// an item that ends the program ("Quit") still answers the host first.
struct HostChoice {
  Tray* tray;
  std::string id;
};

void on_reply_flushed(GObject*, GAsyncResult*, gpointer data) {
  auto* choice = static_cast<HostChoice*>(data);
  choice->tray->menu_event(choice->id);
  delete choice;
}

void choose_after_reply(Tray* tray, const char* id) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* choice = static_cast<HostChoice*>(data);
        if (choice->tray->bus) g_dbus_connection_flush(choice->tray->bus, nullptr, on_reply_flushed, choice);
        else on_reply_flushed(nullptr, nullptr, choice);
        return G_SOURCE_REMOVE;
      },
      new HostChoice{tray, id});
}

// libdbusmenu's functions, from the library opened when a host first needs
// the menu: the window's start does not wait for it to load.
#define DBUSMENU_FUNCTIONS(X)                                                                         \
  X(dbusmenu_server_new) X(dbusmenu_server_set_root) X(dbusmenu_menuitem_new) X(dbusmenu_menuitem_property_set) \
  X(dbusmenu_menuitem_child_append)
struct DbusmenuFunctions {
  WS_LIBRARY_FUNCTIONS(DBUSMENU_FUNCTIONS)
};

Result<const DbusmenuFunctions*> dbusmenu() {
  return open_library_once<DbusmenuFunctions>(
      VANTEL_DBUSMENU_LIBRARY, [](const platform::Library& lib, DbusmenuFunctions& f) -> Status {
        WS_BIND_LIBRARY_FUNCTIONS(DBUSMENU_FUNCTIONS, lib, f);
        return {};
      });
}

// The menu for hosts, with the same items and ids as the GTK menu.
void export_menu(Tray* tray, const DbusmenuFunctions& lib) {
  DbusmenuServer* server = lib.dbusmenu_server_new(kMenuPath);
  DbusmenuMenuitem* root = lib.dbusmenu_menuitem_new();
  for (const auto& item : tray->menu->items()) {
    DbusmenuMenuitem* entry = lib.dbusmenu_menuitem_new();
    if (item.separator) {
      lib.dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
    } else {
      lib.dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL, item.text.c_str());
      g_object_set_data_full(G_OBJECT(entry), "item-id", g_strdup(item.id.c_str()), g_free);
      g_signal_connect(entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(+[](DbusmenuMenuitem* mi, guint, gpointer data) {
                         auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(mi), "item-id"));
                         if (id) choose_after_reply(static_cast<Tray*>(data), id);
                       }),
                       tray);
    }
    lib.dbusmenu_menuitem_child_append(root, entry);
    g_object_unref(entry);
  }
  lib.dbusmenu_server_set_root(server, root);
  g_object_unref(root);
}

// False when the item cannot be put on the bus.
bool start_status_notifier(Tray* tray) {
  auto menu_functions = dbusmenu();
  if (!menu_functions) return false;
  GError* err = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  guint object = g_dbus_connection_register_object(tray->bus, kItemPath, node->interfaces[0], &kItemVTable, tray,
                                                   nullptr, &err);
  g_dbus_node_info_unref(node);
  if (object == 0) {
    g_clear_error(&err);
    return false;
  }
  export_menu(tray, **menu_functions);
  static int count = 0;
  tray->bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  g_bus_own_name_on_connection(tray->bus, tray->bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, on_name_acquired,
                               on_name_lost, tray, nullptr);
  return true;
}

// Without a session bus only the XEmbed icon can show; with one, the
// watcher's coming and going decides.
// The places GIO looks before it falls back to autolaunching a bus.
bool session_bus_known() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  std::string socket = std::string(runtime) + "/bus";
  struct stat st {};
  return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  tray->bus = static_cast<GDBusConnection*>(g_task_propagate_pointer(G_TASK(result), nullptr));
  if (!tray->bus || !start_status_notifier(tray)) show_fallback(tray, true);
}

// How long the icon may wait for a host to show it. A session bus that takes
// the connection and never answers would otherwise leave no icon at all; a
// host that shows the item later still takes it over from the XEmbed icon.
constexpr guint kHostWaitSeconds = 5;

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
  GdkPixbuf* picture = pixbuf_from_image(options.icon);
  if (!picture) return error("the tray icon is not a valid RGBA image");
  g_object_unref(picture);

  auto* tray = new Tray{&app, std::move(options), menu};
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu->widget()));
  for (GList* c = children; c; c = c->next) {
    auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(c->data), "item-id"));
    if (!id) continue;
    g_signal_connect(c->data, "activate", G_CALLBACK(+[](GtkMenuItem* item, gpointer data) {
                       auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "item-id"));
                       static_cast<Tray*>(data)->menu_event(id);
                     }),
                     tray);
  }
  g_list_free(children);
  // A bus that GIO would autolaunch for us has no watcher on it, and starting one
  // holds GIO's bus lock for seconds, so the web view's own bus calls on the main
  // thread would wait behind it: without a known session bus, go straight to XEmbed.
  if (!session_bus_known()) {
    show_fallback(tray, true);
    return {};
  }
  g_timeout_add_seconds(kHostWaitSeconds, [](gpointer data) -> gboolean {
    auto* tray = static_cast<Tray*>(data);
    if (!tray->registered) show_fallback(tray, true);
    return G_SOURCE_REMOVE;
  }, tray);
  GTask* connect = g_task_new(nullptr, nullptr, on_session_bus, tray);
  g_task_run_in_thread(connect, [](GTask* task, gpointer, gpointer, GCancellable*) {
    GError* err = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err))
      g_task_return_pointer(task, bus, g_object_unref);
    else
      g_task_return_error(task, err);
  });
  g_object_unref(connect);
  return {};
}

}  // namespace ws
