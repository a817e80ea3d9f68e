// The desktop on GTK: windows with a WebKitGTK web view, the asset scheme,
// and the tray (a StatusNotifierItem, or an XEmbed icon where no host takes one).
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "../desktop.h"

namespace ws {

Desktop& gtk_desktop();  // gtk_desktop.cpp

// gtk_window.cpp
Result<std::shared_ptr<Window>> create_gtk_window(App& app, const WindowOptions& options);
// Serves the embedded assets under app://localhost on `context`; once per
// context (asset_scheme.cpp).
void register_asset_scheme(App& app, WebKitWebContext* context);
// tray.cpp
Result<std::shared_ptr<Menu>> create_gtk_menu(const std::vector<MenuItem>& items);
Status create_gtk_tray(App& app, TrayOptions options);
// The GtkMenu behind a menu of this desktop; null for any other menu.
GtkWidget* gtk_menu_widget(const Menu& menu);

// A new reference to a pixbuf of `image`; null for an empty or malformed
// image. Pixels are copied; a PNG is decoded once and its pixbuf shared
// (gtk_window.cpp).
GdkPixbuf* pixbuf_from_image(const Image& image);

}  // namespace ws
