/*
 * Creates top-level GTK windows around a WebKitGTK view and tells callers when a window has first
 * painted and been mapped. create_gtk_window() connects the widget's signals to a shell object,
 * registers it with the app, counts it and only then loads the page. Callbacks wait in two
 * milestones, which signals or a fallback timer reach and a destroyed window drops. Signal
 * handlers and GLib sources hold plain pointers to the shell object, so the "destroy" handler must
 * remove pending sources before the registry lets go of it. The last window to go asks the app to
 * exit.
 */
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "../app.h"
#include "../origins.h"
#include "bridge.h"
#include "gtk_desktop.h"

namespace ws {
namespace {

// Raised at creation and lowered in on_destroy(); a hidden window still counts, so hiding the last
// one does not end the program.
std::atomic<int> open_windows{0};

// A moment in a window's start that comes once (its first paint, its map).
// What waits for it runs then, or after a fallback wait when the moment is
// slow to come; `reach_late` is what the window does when that wait is over.
class Milestone {
 public:
  Milestone(guint fallback_seconds, std::function<void()> reach_late)
      : fallback_seconds_(fallback_seconds), reach_late_(std::move(reach_late)) {}
  // A pending timer holds this object's address, so it must stay where it was built.
  Milestone(const Milestone&) = delete;
  Milestone& operator=(const Milestone&) = delete;
  ~Milestone() { stop_fallback(); }

  bool reached() const { return reached_; }

  // At once when the moment has come, or when it never will (`gone`).
  void after(bool gone, std::function<void()> then) {
    if (reached_ || gone) {
      then();
      return;
    }
    // One timer serves all waiters and counts from the first of them: with a 3 second wait, a
    // callback added 2 seconds later waits about 1 second more at most.
    waiting_.push_back(std::move(then));
    if (!fallback_)
      fallback_ = g_timeout_add_seconds(fallback_seconds_, [](gpointer data) -> gboolean {
        auto* self = static_cast<Milestone*>(data);
        // Returning G_SOURCE_REMOVE already ends this source. The id is forgotten first because
        // reach_late_ leads to reach() and stop_fallback(), which would otherwise remove it as
        // well.
        self->fallback_ = 0;
        self->reach_late_();
        return G_SOURCE_REMOVE;
      }, this);
  }

  void reach() {
    if (reached_) return;
    // Set before the callbacks run, so one that calls after() again has its function run at once
    // instead of left in a list nobody visits any more.
    reached_ = true;
    stop_fallback();
    // The loop walks a local list and touches no member, so a callback may close the window, which
    // calls drop(), without disturbing it.
    auto waiting = std::move(waiting_);
    for (auto& then : waiting) then();
  }

  // The window is going: what waited runs no more.
  void drop() {
    // reached_ stays false here, so a later after() must be told `gone`, or it would queue the
    // callback and start a new timer.
    waiting_.clear();
    stop_fallback();
  }

 private:
  void stop_fallback() {
    if (fallback_) g_source_remove(fallback_);
    fallback_ = 0;
  }

  guint fallback_seconds_;
  std::function<void()> reach_late_;
  bool reached_ = false;
  guint fallback_ = 0;
  std::vector<std::function<void()>> waiting_;
};

// A URL with a scheme is kept as it is; anything else is a path among the embedded assets.
// "index.html" and "//index.html" both give kAssetOrigin followed by "/index.html", and an empty
// string gives the root "/".
std::string page_url(const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  std::string path = url;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return std::string(kAssetOrigin) + "/" + path;
}

// GTK owns the widgets and this object only points at them. window_ and view_ become null together
// in on_destroy(), while callers may still hold the object, so each method that uses the widget
// tests window_ first.
class GtkShellWindow : public Window {
 public:
  GtkShellWindow(App& app, std::string label, GtkWidget* window, WebKitWebView* view)
      : app_(app), label_(std::move(label)), window_(window), view_(view) {}

  std::string label() const override { return label_; }

  Status show() override {
    if (!window_) return gone();
    gtk_widget_show(window_);
    return {};
  }
  Status hide() override {
    if (!window_) return gone();
    gtk_widget_hide(window_);
    return {};
  }
  Status unminimize() override {
    if (!window_) return gone();
    gtk_window_deiconify(GTK_WINDOW(window_));
    return {};
  }
  Status set_focus() override {
    if (!window_) return gone();
    gtk_window_present(GTK_WINDOW(window_));
    return {};
  }
  Status set_icon(const Image& icon) override {
    if (!window_) return gone();
    GdkPixbuf* pixbuf = pixbuf_from_image(icon);
    if (!pixbuf) return error("the icon is not a valid RGBA image");
    gtk_window_set_icon(GTK_WINDOW(window_), pixbuf);
    // The GTK window has taken its own reference, so the one from pixbuf_from_image() is given
    // back.
    g_object_unref(pixbuf);
    return {};
  }
  bool is_visible() const override { return window_ && gtk_widget_get_visible(window_); }

  // Takes a snapshot in device pixels. GTK answers in logical units, so values are multiplied by
  // the scale factor: an 800 by 600 window at scale 2 reads 1600 by 1200. A closed window returns
  // the defaults of WindowInfo.
  WindowInfo info() const override {
    WindowInfo w;
    if (!window_) return w;
    GtkWindow* win = GTK_WINDOW(window_);
    const int scale = gtk_widget_get_scale_factor(window_);
    w.scale_factor = scale;
    if (const char* title = gtk_window_get_title(win)) w.title = title;
    int width = 0, height = 0;
    gtk_window_get_size(win, &width, &height);
    w.inner_width = width * scale;
    w.inner_height = height * scale;
    // Stands in until the widget has a GdkWindow, which it lacks before it is realized; the frame
    // extents below then replace it with the size including the window manager's decorations.
    w.outer_width = w.inner_width;
    w.outer_height = w.inner_height;
    GdkWindow* gdk = gtk_widget_get_window(window_);
    if (gdk) {
      int x = 0, y = 0;
      gdk_window_get_origin(gdk, &x, &y);
      w.inner_x = x * scale;
      w.inner_y = y * scale;
      GdkRectangle frame{};
      gdk_window_get_frame_extents(gdk, &frame);
      w.outer_x = frame.x * scale;
      w.outer_y = frame.y * scale;
      w.outer_width = frame.width * scale;
      w.outer_height = frame.height * scale;
      const GdkWindowState state = gdk_window_get_state(gdk);
      w.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
      w.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
      w.always_on_top = state & GDK_WINDOW_STATE_ABOVE;
    }
    w.visible = gtk_widget_get_visible(window_);
    w.focused = gtk_window_is_active(win);
    w.maximized = gtk_window_is_maximized(win);
    w.decorated = gtk_window_get_decorated(win);
    w.resizable = gtk_window_get_resizable(win);
    // GTK has no separate setting for this, so it follows resizable, the same condition
    // toggle_maximize() tests.
    w.maximizable = w.resizable;
    w.minimizable = gtk_window_get_type_hint(win) == GDK_WINDOW_TYPE_HINT_NORMAL;
    w.closable = gtk_window_get_deletable(win);
    w.enabled = gtk_widget_get_sensitive(window_);
    w.theme = dark_theme() ? "dark" : "light";

    GdkDisplay* display = gtk_widget_get_display(window_);
    // Either monitor may be null, for instance when no primary is set; no entry of the list then
    // matches and the index keeps its default.
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    GdkMonitor* current = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      // Each monitor is scaled by its own factor, which can differ from the window's. One at
      // logical x 1920 with factor 2 is reported at 3840.
      const int f = gdk_monitor_get_scale_factor(m);
      GdkRectangle area{}, work{};
      gdk_monitor_get_geometry(m, &area);
      gdk_monitor_get_workarea(m, &work);
      MonitorInfo info;
      const char* model = gdk_monitor_get_model(m);
      // Numbered from 1 for display, while primary_monitor and current_monitor count from 0.
      info.name = model ? model : "monitor " + std::to_string(i + 1);
      info.x = area.x * f, info.y = area.y * f, info.width = area.width * f, info.height = area.height * f;
      info.work_x = work.x * f, info.work_y = work.y * f, info.work_width = work.width * f, info.work_height = work.height * f;
      info.scale_factor = f;
      if (m == primary) w.primary_monitor = i;
      if (m == current) w.current_monitor = i;
      w.monitors.push_back(std::move(info));
    }
    if (GdkSeat* seat = gdk_display_get_default_seat(display))
      if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) {
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        w.cursor_x = x * scale;
        w.cursor_y = y * scale;
      }
    return w;
  }

  Status toggle_maximize() override {
    if (!window_) return gone();
    // A window of fixed size is left alone, and the call still counts as a success.
    if (!gtk_window_get_resizable(GTK_WINDOW(window_))) return {};
    if (gtk_window_is_maximized(GTK_WINDOW(window_))) gtk_window_unmaximize(GTK_WINDOW(window_));
    else gtk_window_maximize(GTK_WINDOW(window_));
    return {};
  }

  void after_first_paint(std::function<void()> then) override {
    painted_.after(!window_, std::move(then));
  }

  void after_mapped(std::function<void()> then) override {
    mapped_.after(!window_, std::move(then));
  }

  // The page tells when it has first shown content; its frame reaches the
  // screen with the view's next draw (tens of milliseconds later, more under
  // load), or did already when none follows within the grace.
  void page_painted() {
    if (painted_.reached() || page_painted_) return;
    // From here on a draw of the view counts as the first paint; draws before the page's report
    // may show no content yet.
    page_painted_ = true;
    paint_grace_ = g_timeout_add(kFrameGraceMs, [](gpointer data) -> gboolean {
      auto* self = static_cast<GtkShellWindow*>(data);
      self->paint_grace_ = 0;
      self->first_paint_soon();
      return G_SOURCE_REMOVE;
    }, this);
  }

  // The signals that tell the first paint, or that none is coming.
  void watch_first_paint() {
    // Connected to run after the view's own drawing, and only schedules the milestone, so waiters
    // do not run in the middle of a frame. FALSE lets the drawing go on as usual.
    g_signal_connect_after(view_, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer data) -> gboolean {
                             auto* self = static_cast<GtkShellWindow*>(data);
                             if (self->page_painted_) self->first_paint_soon();
                             return FALSE;
                           }),
                           this);
    // A failed load brings no report from the page, so the waiters are released now instead of
    // after the fallback wait. FALSE leaves WebKit to its default handling of the error.
    g_signal_connect_swapped(view_, "load-failed", G_CALLBACK(+[](gpointer data) -> gboolean {
                               static_cast<GtkShellWindow*>(data)->first_paint_soon();
                               return FALSE;
                             }),
                             this);
    // The swapped connection passes the shell object first, so this one-argument handler fits
    // signals with different parameters. A dead web process or an unmapped window will paint
    // nothing soon.
    auto none_coming = G_CALLBACK(+[](gpointer data) { static_cast<GtkShellWindow*>(data)->first_paint_soon(); });
    g_signal_connect_swapped(view_, "web-process-terminated", none_coming, this);
    g_signal_connect_swapped(window_, "unmap", none_coming, this);
    // The server has mapped the window: what waits for that runs on the
    // loop's next idle turn, after the frame work that the map started.
    g_signal_connect_swapped(window_, "map-event", G_CALLBACK(+[](gpointer data) -> gboolean {
                               auto* self = static_cast<GtkShellWindow*>(data);
                               // The event comes again whenever the window is hidden and shown;
                               // these tests let only the first one count and keep at most one
                               // idle source pending.
                               if (!self->mapped_.reached() && !self->map_idle_)
                                 self->map_idle_ = g_idle_add([](gpointer d) -> gboolean {
                                   auto* me = static_cast<GtkShellWindow*>(d);
                                   me->map_idle_ = 0;
                                   me->map_done();
                                   return G_SOURCE_REMOVE;
                                 }, self);
                               return FALSE;
                             }),
                             this);
  }

  WebKitWebView* view() const { return view_; }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    // TRUE keeps the window: the run-event handler prevented the close.
    return self->app_.request_close(self->label_) ? FALSE : TRUE;
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* self = static_cast<GtkShellWindow*>(data);
    // Cleared before anything else, so calls made during the rest of the tear-down, or later
    // through a kept reference, see a closed window.
    self->window_ = nullptr;
    self->view_ = nullptr;
    // The program is ending: what waited for the page or the map runs no more.
    self->painted_.drop();
    self->mapped_.drop();
    self->stop_paint_sources();
    self->stop_map_sources();
    // The app and the label are taken out of `self` now, because nothing after the removal may
    // touch it.
    App& app = self->app_;
    std::string label = self->label_;
    // The registry may hold the last reference to `self`.
    app.windows().remove(label);
    if (--open_windows == 0) app.request_exit(0);
  }

 private:
  static Status gone() { return error("the window has been closed"); }

  // Both milestones use this as their fallback wait.
  static constexpr guint kFirstPaintWaitSeconds = 3;
  static constexpr guint kFrameGraceMs = 150;

  // On the loop's next idle turn: after a frame has gone out to the display,
  // and never from inside a window's own tear-down.
  void first_paint_soon() {
    // Several signals can ask in a row, such as repeated draws; one pending idle source is enough.
    if (painted_.reached() || paint_idle_) return;
    paint_idle_ = g_idle_add([](gpointer data) -> gboolean {
      auto* self = static_cast<GtkShellWindow*>(data);
      self->paint_idle_ = 0;
      self->first_paint_done();
      return G_SOURCE_REMOVE;
    }, this);
  }
  // Comes from the idle source or from the fallback timer of painted_. The other paint sources are
  // stopped first, and reach() stays last because its callbacks may close the window and free this
  // object.
  void first_paint_done() {
    if (painted_.reached()) return;
    stop_paint_sources();
    painted_.reach();
  }
  void map_done() {
    if (mapped_.reached()) return;
    stop_map_sources();
    mapped_.reach();
  }
  // An id of 0 means no source is pending. Each callback zeroes its own id when it fires, so a
  // finished source is not removed twice.
  void stop_paint_sources() {
    if (paint_idle_) g_source_remove(paint_idle_);
    if (paint_grace_) g_source_remove(paint_grace_);
    paint_idle_ = paint_grace_ = 0;
  }
  void stop_map_sources() {
    if (map_idle_) g_source_remove(map_idle_);
    map_idle_ = 0;
  }

  // Dark when the application preference is set or the theme's name ends in "-dark", as
  // "Adwaita-dark" does. Without settings, light is assumed.
  static bool dark_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return false;
    gboolean prefer_dark = FALSE;
    gchar* theme = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
    const bool dark = prefer_dark || (theme && g_str_has_suffix(theme, "-dark"));
    // g_object_get() returned a copy of the string, which the caller must free.
    g_free(theme);
    return dark;
  }

  App& app_;
  std::string label_;
  GtkWidget* window_;
  WebKitWebView* view_;
  bool page_painted_ = false;
  // Both callbacks capture `this`; the milestone's destructor stops its timer, so neither fires
  // after the window object is gone.
  Milestone painted_{kFirstPaintWaitSeconds, [this] { first_paint_done(); }};
  Milestone mapped_{kFirstPaintWaitSeconds, [this] { map_done(); }};
  guint paint_idle_ = 0, paint_grace_ = 0, map_idle_ = 0;
};

}  // namespace

namespace {

// The PNG decoded straight into a pixbuf; null unless it is an image of the
// size it claims, with an alpha channel.
GdkPixbuf* decode_png(const Image& image) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return nullptr;
  // Written and closed in separate statements, because a loader must be closed before its last
  // reference goes, even when the write failed.
  const bool written = gdk_pixbuf_loader_write(loader, image.png.data(), image.png.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The loader owns this pixbuf. The extra reference taken below keeps it alive once the loader is
  // released.
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf && gdk_pixbuf_get_width(pixbuf) == image.width && gdk_pixbuf_get_height(pixbuf) == image.height &&
      gdk_pixbuf_get_has_alpha(pixbuf))
    g_object_ref(pixbuf);
  else
    pixbuf = nullptr;
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

GdkPixbuf* pixbuf_from_image(const Image& image) {
  if (!image.png.empty()) {
    // Embedded images live as long as the program: their address names them.
    // Only the main thread gets here.
    static std::map<const std::uint8_t*, GdkPixbuf*> decoded;
    // A failed decode stays in the map as null, so a malformed PNG is not tried again. The map
    // keeps one reference for good and each caller gets another to release.
    auto [it, added] = decoded.try_emplace(image.png.data(), nullptr);
    if (added) it->second = decode_png(image);
    return it->second ? GDK_PIXBUF(g_object_ref(it->second)) : nullptr;
  }
  // The pixels must fill the image exactly, four bytes each: 32 by 32 needs 4096 bytes. The cast
  // comes first so that the product is computed in size_t and not in int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return nullptr;
  // g_bytes_new() copies the pixels and the pixbuf keeps its own reference to that copy, so
  // `image` may go afterwards.
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width, image.height,
                                                image.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

Result<std::shared_ptr<Window>> create_gtk_window(App& app, const WindowOptions& options) {
  // The label is the registry's key, and on_destroy() removes the window by it, so it must be
  // present and unique.
  if (options.label.empty()) return error("a window needs a label");
  if (app.windows().get(options.label)) return error("a window labelled \"" + options.label + "\" already exists");

  WebKitWebContext* context = webkit_web_context_get_default();
  register_asset_scheme(app, context);
  // Windows without an icon of their own, the native dialogs among them, show
  // the program's default icon.
  static bool default_icon_set = false;
  // Tried once per process: the flag is set even when the app has no usable default icon.
  if (!default_icon_set) {
    if (GdkPixbuf* icon = pixbuf_from_image(app.context().default_icon)) {
      gtk_window_set_default_icon(icon);
      g_object_unref(icon);
    }
    default_icon_set = true;
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window) return error("GTK could not create a window");
  gtk_window_set_title(GTK_WINDOW(window), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), options.width, options.height);
  if (options.min_width > 0 || options.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = options.min_width;
    hints.min_height = options.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  }

  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

  auto shell_window = std::make_shared<GtkShellWindow>(app, options.label, window, view);
  // The handlers get a plain pointer, so the shell object has to stay alive until "destroy" has
  // run; the registry entry added below lasts until then.
  g_signal_connect(window, "delete-event", G_CALLBACK(GtkShellWindow::on_delete), shell_window.get());
  g_signal_connect(window, "destroy", G_CALLBACK(GtkShellWindow::on_destroy), shell_window.get());
  // Connected before the page loads and the window shows, so that an early failure, draw or map is
  // not missed.
  shell_window->watch_first_paint();
  app.windows().add(shell_window);
  ++open_windows;

  // Attached before the load starts, so the bridge is in place when the first page reports that it
  // has painted.
  attach_bridge(app, view, options.label, [w = shell_window.get()] { w->page_painted(); });
  webkit_web_view_load_uri(view, page_url(options.url).c_str());
  gtk_widget_show_all(window);
  return std::shared_ptr<Window>(shell_window);
}

}  // namespace ws
