/* A bare tray host for test sessions: owns the StatusNotifierWatcher name on
 * the session bus, takes the items that register, and acts on one command
 * per line of standard input on the last item that registered:
 *   tooltip        prints "tooltip <title>" and "item <id> <title> <menu path> <item is menu>"
 *   activate       calls Activate, as a host does for a left click; prints "activated"
 *   menu           prints "menu <label>|<label>..." from the exported menu ("-" for a separator)
 *   click <label>  sends the menu item with that label a "clicked" event; prints "clicked <label>" once
 *                  the item answered, "error Event: ..." when it did not
 *   busy-click <label>  the same, with 40 requests for the item's icon sent just before it
 * It prints "registered <service> <sender>" for each item, "ready" once it owns the name. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

/* Serves a small watcher object on the session bus and drives the last item that registered with
   it. A registration stores the item's bus name and object path in static buffers, and each
   command read from standard input then uses them through one blocking call helper. Commands
   therefore need a registration first. Bus callbacks and input both run from the one main loop, so
   the buffers need no lock, and a registration that arrives during a command is handled after it. */
static const char* xml =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "</interface></node>";

static GDBusConnection* bus;
/* Sized for the longest bus name D-Bus allows, 255 bytes, plus the NUL. */
static char item_owner[256];
static char item_path[256] = "/StatusNotifierItem";
/* The string exactly as the item sent it, name or path; it stays empty until something registers,
   which on_get uses to report an empty list. */
static char registered_name[256];
/* Filled by menu_items; a click sends its event to this path, so the menu has to be read first. */
static char menu_path[256];

/* Prints one line and flushes it, since stdout to a pipe is block buffered and a waiting reader
   would otherwise not see the line. */
static void say(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
  putchar('\n');
  fflush(stdout);
}

static void on_call(GDBusConnection* c, const gchar* sender, const gchar* path, const gchar* iface,
                    const gchar* method, GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
  (void)c, (void)path, (void)iface, (void)data;
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* service = NULL;
    /* The "&s" format borrows the string from params, so it is copied into the buffers below
       rather than kept. */
    g_variant_get(params, "(&s)", &service);
    /* The service is a bus name or an object path of the sender. */
    if (service[0] == '/') {
      /* A path says nothing about who owns it, so the sender's unique name is used: "/my/item"
         from ":1.42" gives owner ":1.42" and path "/my/item". */
      g_strlcpy(item_path, service, sizeof item_path);
      g_strlcpy(item_owner, sender, sizeof item_owner);
    } else {
      /* The default path is written back because an earlier item may have left its own path here. */
      g_strlcpy(item_path, "/StatusNotifierItem", sizeof item_path);
      g_strlcpy(item_owner, service, sizeof item_owner);
    }
    g_strlcpy(registered_name, service, sizeof registered_name);
    g_dbus_connection_emit_signal(bus, NULL, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", service), NULL);
    say("registered %s %s", service, sender);
  }
  /* Both methods end here, so registering a host is answered with an empty reply and changes
     nothing. Each call needs an answer, or the caller waits until its timeout. */
  g_dbus_method_invocation_return_value(inv, NULL);
}

/* Answers the three readable properties of the XML; the last return covers ProtocolVersion, so a
   property added there needs its own branch above it. */
static GVariant* on_get(GDBusConnection* c, const gchar* sender, const gchar* path, const gchar* iface,
                        const gchar* name, GError** err, gpointer data) {
  (void)c, (void)sender, (void)path, (void)iface, (void)err, (void)data;
  if (strcmp(name, "RegisteredStatusNotifierItems") == 0) {
    const gchar* items[] = {registered_name, NULL};
    return g_variant_new_strv(registered_name[0] ? items : NULL, registered_name[0] ? 1 : 0);
  }
  if (strcmp(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  return g_variant_new_int32(0);
}

/* No setter is given, as the XML declares its properties read-only. */
static const GDBusInterfaceVTable vtable = {on_call, on_get, NULL, {0}};

/* Calls the current item and blocks for up to 5000 ms. On failure it prints the error line itself
   and returns NULL, so callers only skip their work; on success the caller owns the reply. A
   floating args value is consumed by the call. */
static GVariant* call(const char* path, const char* iface, const char* method, GVariant* args) {
  GError* err = NULL;
  GVariant* r = g_dbus_connection_call_sync(bus, item_owner, path, iface, method, args, NULL, G_DBUS_CALL_FLAGS_NONE,
                                            5000, NULL, &err);
  if (!r) {
    say("error %s: %s", method, err->message);
    g_clear_error(&err);
  }
  return r;
}

static GVariant* property(const char* name) {
  GVariant* r = call(item_path, "org.freedesktop.DBus.Properties", "Get",
                     g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
  if (!r) return NULL;
  /* Get wraps its result in a variant. The unboxed value holds its own reference, so the reply can
     be released before it is returned. */
  GVariant* boxed = NULL;
  g_variant_get(r, "(v)", &boxed);
  g_variant_unref(r);
  return boxed;
}

/* The exported menu's top-level items: ids and labels ("-" for separators). */
static int menu_items(gint32* ids, char labels[][64], int max) {
  GVariant* menu = property("Menu");
  if (!menu) return 0;
  /* The string belongs to the variant, so it is copied before the unref. */
  g_strlcpy(menu_path, g_variant_get_string(menu, NULL), sizeof menu_path);
  g_variant_unref(menu);
  const gchar* none[] = {NULL};
  /* Asks from the root (0), at any depth (-1), with an empty list of names, which means every
     property. */
  GVariant* r = call(menu_path, "com.canonical.dbusmenu", "GetLayout", g_variant_new("(ii^as)", 0, -1, none));
  if (!r) return 0;
  guint32 revision;
  GVariant* layout = NULL;
  g_variant_get(r, "(u@(ia{sv}av))", &revision, &layout);
  /* A layout node is (id, properties, children), so index 2 holds the children. */
  GVariant* children = g_variant_get_child_value(layout, 2);
  int n = 0;
  for (gsize i = 0; i < g_variant_n_children(children) && n < max; ++i) {
    /* Children are sent as an array of variants, so each one is unwrapped once before its fields
       can be read. */
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id;
    GVariant* props = NULL;
    g_variant_get_child(child, 0, "i", &id);
    props = g_variant_get_child_value(child, 1);
    const gchar* label = NULL;
    const gchar* type = NULL;
    /* A missing key leaves the pointer NULL, which the copy below relies on. A found string points
       into props, so props is released only after the copy. */
    g_variant_lookup(props, "label", "&s", &label);
    g_variant_lookup(props, "type", "&s", &type);
    ids[n] = id;
    /* A separator becomes "-" whatever its label, and an item without a label becomes an empty
       string. Labels are cut to 63 bytes, and clicks compare with the cut text. */
    g_strlcpy(labels[n], type && strcmp(type, "separator") == 0 ? "-" : (label ? label : ""), 64);
    ++n;
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(r);
  return n;
}

/* Handles one line per call; returning TRUE keeps the watch, FALSE removes it. */
static gboolean on_input(GIOChannel* in, GIOCondition cond, gpointer data) {
  (void)cond, (void)data;
  gchar* line = NULL;
  gsize len = 0;
  GIOStatus st = g_io_channel_read_line(in, &line, &len, NULL, NULL);
  /* Closing standard input is the normal way to end the program. */
  if (st == G_IO_STATUS_EOF || st == G_IO_STATUS_ERROR) {
    g_main_loop_quit((GMainLoop*)data);
    return FALSE;
  }
  if (!line) return TRUE;
  /* The line still carries its newline, which would defeat the comparisons below. */
  g_strchomp(line);
  if (strcmp(line, "tooltip") == 0) {
    GVariant* tip = property("ToolTip");
    /* Each property is a separate call that may fail alone and leave NULL; the item line is
       printed only when all four arrived. */
    GVariant *id = property("Id"), *title = property("Title"), *menu = property("Menu"), *is_menu = property("ItemIsMenu");
    if (tip) {
      const gchar *icon, *tip_title, *text;
      GVariant* pixmaps;
      /* The strings point into tip, so the title is printed before tip is released; pixmaps is a
         reference of its own. */
      g_variant_get(tip, "(&s@a(iiay)&s&s)", &icon, &pixmaps, &tip_title, &text);
      say("tooltip %s", tip_title);
      g_variant_unref(pixmaps);
      g_variant_unref(tip);
    }
    if (id && title && menu && is_menu)
      say("item %s %s %s %s", g_variant_get_string(id, NULL), g_variant_get_string(title, NULL),
          g_variant_get_string(menu, NULL), g_variant_get_boolean(is_menu) ? "menu" : "activatable");
    GVariant* pixmaps = property("IconPixmap");
    if (pixmaps) {
      /* Counts the entries in the icon's pixmap array, not their bytes. */
      say("icons %d", (int)g_variant_n_children(pixmaps));
      g_variant_unref(pixmaps);
    }
  } else if (strcmp(line, "activate") == 0) {
    GVariant* r = call(item_path, "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 10, 10));
    if (r) {
      g_variant_unref(r);
      say("activated");
    }
  } else if (strcmp(line, "menu") == 0 || strncmp(line, "click ", 6) == 0 || strncmp(line, "busy-click ", 11) == 0) {
    gint32 ids[32];
    char labels[32][64];
    /* The menu is read anew for each command, so ids and menu_path belong to the item as it is
       now. */
    int n = menu_items(ids, labels, 32);
    const gboolean busy = strncmp(line, "busy-click ", 11) == 0;
    /* Skips the command word and its space: 11 bytes for "busy-click ", 6 for "click ". */
    const char* wanted = busy ? line + 11 : line + 6;
    if (strcmp(line, "menu") == 0) {
      GString* out = g_string_new("menu ");
      /* Labels Open, separator and Quit come out as "menu Open|-|Quit". */
      for (int i = 0; i < n; ++i) g_string_append_printf(out, "%s%s", i ? "|" : "", labels[i]);
      say("%s", out->str);
      g_string_free(out, TRUE);
    } else {
      /* Megabytes of replies (the item's icon) asked for just before the
       * click: the item's answer to it queues behind them. */
      for (int k = 0; busy && k < 40; ++k)
        g_dbus_connection_call(bus, item_owner, item_path, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "org.kde.StatusNotifierItem", "IconPixmap"), NULL,
                               G_DBUS_CALL_FLAGS_NONE, 5000, NULL, NULL, NULL);
      /* There is no break, so items that share the label are each clicked; a label that matches
         nothing prints nothing. */
      for (int i = 0; i < n; ++i)
        if (strcmp(labels[i], wanted) == 0) {
          GVariant* r = call(menu_path, "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", ids[i], "clicked", g_variant_new_int32(0), 0));
          if (r) {
            g_variant_unref(r);
            say("clicked %s", labels[i]);
          }
        }
    }
  }
  g_free(line);
  return TRUE;
}

/* Printed only once the name is owned, so a test can wait for this line before it starts an
   application. */
static void on_acquired(GDBusConnection* c, const gchar* name, gpointer data) {
  (void)c, (void)name, (void)data;
  say("ready");
}

/* Also runs when the name could not be had at once because another watcher owns it; the loop then
   ends. */
static void on_lost(GDBusConnection* c, const gchar* name, gpointer data) {
  (void)c, (void)data;
  say("cannot own %s", name);
  g_main_loop_quit((GMainLoop*)data);
}

int main(void) {
  GError* err = NULL;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &err);
  if (!bus) {
    fprintf(stderr, "no session bus: %s\n", err->message);
    return 1;
  }
  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, NULL);
  /* The object is registered before the name is requested, so a client that sees the name appear
     finds the object already there. */
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, NULL, NULL, NULL);
  g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_acquired,
                               on_lost, loop, NULL);
  GIOChannel* in = g_io_channel_unix_new(0);
  /* G_IO_HUP wakes on_input when the writer closes the pipe, so that it reads the end of input and
     quits. */
  g_io_add_watch(in, G_IO_IN | G_IO_HUP | G_IO_ERR, on_input, loop);
  g_main_loop_run(loop);
  return 0;
}
