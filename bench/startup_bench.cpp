// Start-up of the program beside a bare GTK + WebKitGTK window, on a virtual
// display of its own:
//   - the bare window: this benchmark itself (run with --bare-window) opens a
//     1280 x 800 window whose web view loads the same built UI from memory
//     (the embedded asset table, the same scheme and policy), without the
//     shell's bridge, icon, tray or backend; timed from its start until the
//     splash's title shows on screen;
//   - the shell: from its start until the splash's title shows on screen, and
//     until the UI's link is connected to the backend (the backend says so).
// Both are watched from outside the same way: through the X server's pixels
// (painted) and its window tree (mapped). A probe loaded into both
// (startup_probe.so) tells how long the main thread stayed busy after the
// page load started, before it was back in its event loop, and which shared
// libraries were loaded by then: none of those that only the update check
// and the tray need may be among them.
// The two are started in interleaved pairs, so that a machine whose load
// changes weighs on both alike, each first in every other pair; the ratios
// are the medians of the pairs'.
// Prints each figure beside its goal; it asserts nothing.
//
//   startup_bench [pairs]     (default 15, after one warm-up pair)
// Before X11, whose Status macro would clash with the shell's.
#include "config/app_configuration.h"
#include "config/embedded_assets.h"
#include "windowshell/assets.h"
#include "windowshell/origins.h"
#include "desktop_run.h"

#include <fcntl.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>
#include <libsoup/soup.h>

extern char** environ;

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The bare window serves the same built UI from memory as the shell does:
// the embedded asset table under the same scheme, with the same policy.
struct BarePages {
  vantel::config::EmbeddedAssets assets;
  std::string csp;
};

void serve_bare_page(WebKitURISchemeRequest* request, gpointer data) {
  const auto& pages = *static_cast<const BarePages*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto response = ws::serve_asset(pages.assets, path ? path : "/", pages.csp);
  if (!response) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  GBytes* bytes = g_bytes_new(response->body.data(), response->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response->body.size()));
  webkit_uri_scheme_response_set_content_type(reply, response->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", response->content_type.c_str());
  if (response->csp) soup_message_headers_append(headers, "Content-Security-Policy", response->csp->c_str());
  webkit_uri_scheme_response_set_http_headers(reply, headers);
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

int bare_window() {
  const vantel::config::AssetTable table = vantel::config::embedded_asset_table();
  BarePages pages{{table.entries, {table.script_digests.begin(), table.script_digests.end()}},
                  vantel::config::app_configuration().csp};
  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, ws::kAssetScheme, serve_bare_page, &pages, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, ws::kAssetScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ws::kAssetScheme);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (std::string(ws::kAssetOrigin) + "/index.html").c_str());
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

// ---- the measuring side ----

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Pixels of the accent colour (#D4A017) in the middle of the window, where
// both titles are drawn.
int accent_pixels() {
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 440, 240, 400, 200);
  if (!shot) return 0;
  const int w = gdk_pixbuf_get_width(shot), h = gdk_pixbuf_get_height(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot), n = gdk_pixbuf_get_n_channels(shot);
  const guchar* px = gdk_pixbuf_get_pixels(shot);
  int count = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const guchar* p = px + y * stride + x * n;
      if (p[0] > 180 && p[1] > 128 && p[1] < 190 && p[2] < 60) ++count;
    }
  g_object_unref(shot);
  return count;
}

// Whether a window of at least 800 x 600 is mapped on the root window: the
// display has no window manager, so top-level windows are its children.
bool big_window_mapped() {
  GdkDisplay* gdk = gdk_display_get_default();
  Display* display = GDK_DISPLAY_XDISPLAY(gdk);
  // A window may go between listing and asking: its error is not ours.
  gdk_x11_display_error_trap_push(gdk);
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) {
    gdk_x11_display_error_trap_pop_ignored(gdk);
    return false;
  }
  bool mapped = false;
  for (unsigned i = 0; i < count && !mapped; ++i) {
    XWindowAttributes a{};
    mapped = XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable && a.width >= 800 &&
             a.height >= 600;
  }
  if (children) XFree(children);
  gdk_x11_display_error_trap_pop_ignored(gdk);
  return mapped;
}

struct Run {
  std::optional<double> mapped_ms;
  std::optional<double> painted_ms;
  std::optional<double> linked_ms;
  std::optional<double> held_ms;  // as the probe reports it
  std::optional<int> libraries;   // loaded when the page load started, as the probe reports it
  std::string deferred_loaded;    // of the libraries the window must not wait for
};

// Starts `argv` with `env` added, watches the screen and its standard
// output, then ends it.
Run measure(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool want_link) {
  const auto t0 = Clock::now();
  bench::Started program = bench::start_program(argv, env);
  if (program.pid < 0) return {};
  fcntl(program.output, F_SETFL, O_NONBLOCK);
  Run run;
  std::string lines;
  const std::string held = "probe: main thread held ", libraries = "probe: ", among = "deferred ones among them:";
  while (ms_since(t0) < 30000 && (!run.painted_ms || !run.held_ms || (want_link && !run.linked_ms))) {
    pollfd p{program.output, POLLIN, 0};
    if (poll(&p, 1, 2) > 0) {
      char buf[4096];
      ssize_t n = read(program.output, buf, sizeof buf);
      if (n > 0) lines.append(buf, static_cast<size_t>(n));
      if (!run.linked_ms && lines.find("[backend] bench: ui link connected") != std::string::npos) run.linked_ms = ms_since(t0);
      if (auto at = lines.find(held); !run.held_ms && at != std::string::npos && lines.find('\n', at) != std::string::npos)
        run.held_ms = std::strtod(lines.c_str() + at + held.size(), nullptr);
      if (auto at = lines.find(among); !run.libraries && at != std::string::npos) {
        if (auto end = lines.find('\n', at); end != std::string::npos) {
          const auto line_start = lines.rfind(libraries, at);
          run.libraries = std::atoi(lines.c_str() + line_start + libraries.size());
          run.deferred_loaded = lines.substr(at + among.size(), end - at - among.size());
        }
      }
    }
    if (!run.mapped_ms && big_window_mapped()) run.mapped_ms = ms_since(t0);
    if (!run.painted_ms && accent_pixels() > 300) run.painted_ms = ms_since(t0);
  }
  bench::end_program(program);
  // The next run starts on an empty screen.
  for (int i = 0; i < 200 && (accent_pixels() > 0 || big_window_mapped()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return run;
}

std::vector<std::string> probed_env(const fs::path& scratch, int n, const fs::path& probe) {
  std::vector<std::string> env = bench::run_env(scratch, n);
  env.push_back("LD_PRELOAD=" + probe.string());
  return env;
}

void print_line(const char* what, std::optional<double> ms, std::optional<double> base, const char* goal) {
  if (!ms) {
    std::printf("  %-58s not reached\n", what);
    return;
  }
  std::printf("  %-58s %7.0f ms", what, *ms);
  if (base && *base > 0) std::printf("   ratio %.2f (goal <= %s)", *ms / *base, goal);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return bare_window();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string self = bench::self_path();

  // The shell starts its backend on a fixed port: a network namespace of our
  // own keeps it free of whatever else runs here.
  bench::reexec_in_network_namespace(self, argc, argv);

  const fs::path built = fs::path(self).parent_path().parent_path() / "bin";
  const fs::path shell = std::getenv("VANTEL_BENCH_SHELL") ? fs::path(std::getenv("VANTEL_BENCH_SHELL")) : built / "vantel";
  const fs::path launcher = shell.parent_path() / "vantel-backend";
  const fs::path probe = fs::path(self).parent_path() / "startup_probe.so";
  if (!fs::exists(probe)) {
    std::fprintf(stderr, "startup_bench: %s is missing; build first\n", probe.c_str());
    return 1;
  }
  if (!fs::exists(shell) || !fs::exists(launcher)) {
    std::fprintf(stderr, "startup_bench: %s or its backend launcher is missing; build first\n", shell.c_str());
    return 1;
  }

  pid_t xvfb = bench::start_display();
  if (xvfb < 0) {
    std::fprintf(stderr, "startup_bench: could not start Xvfb\n");
    return 1;
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  gtk_init(nullptr, nullptr);

  // The shell in a folder of its own, beside a backend that also says when the
  // UI's link has connected to it.
  char tmpl[] = "/tmp/vantel-startup-bench-XXXXXX";
  const fs::path scratch = mkdtemp(tmpl);
  fs::create_directories(scratch / "bin");
  fs::copy_file(shell, scratch / "bin" / "vantel");
  {
    std::ofstream announce(scratch / "announce.js");
    announce << "const EventEmitter = require('events');\n"
                "const emit = EventEmitter.prototype.emit;\n"
                "let told = false;\n"
                "EventEmitter.prototype.emit = function (name, ...args) {\n"
                "  if (!told && name === 'connection' && this && this.constructor && this.constructor.name === 'Namespace' && this.name === '/') {\n"
                "    told = true;\n"
                "    process.stdout.write('bench: ui link connected\\n');\n"
                "  }\n"
                "  return emit.call(this, name, ...args);\n"
                "};\n";
    std::ofstream wrapper(scratch / "bin" / "vantel-backend");
    wrapper << "#!/bin/sh\nNODE_OPTIONS=\"--require " << (scratch / "announce.js").string() << "\" exec " << launcher.string()
            << " \"$@\"\n";
  }
  fs::permissions(scratch / "bin" / "vantel-backend", fs::perms::owner_all);

  std::vector<double> bare_painted, bare_mapped, bare_held, painted, mapped, held, linked;
  std::vector<double> painted_ratio, mapped_ratio, held_ratio, bare_libraries, libraries;
  std::string deferred_loaded;
  int n = 0;
  auto keep = [](std::vector<double>& into, const std::optional<double>& v) {
    if (v) into.push_back(*v);
  };
  for (int i = 0; i <= runs; ++i) {
    // Every other pair the shell goes first: whatever one run leaves behind
    // (a backend still ending, warm caches) weighs on each side alike.
    auto bare = [&] { return measure({self, "--bare-window"}, probed_env(scratch, n++, probe), false); };
    auto shell = [&] { return measure({(scratch / "bin" / "vantel").string()}, probed_env(scratch, n++, probe), true); };
    Run b, s;
    if (i % 2 == 0) b = bare(), s = shell();
    else s = shell(), b = bare();
    if (i == 0) continue;  // warm-up
    keep(bare_painted, b.painted_ms), keep(bare_mapped, b.mapped_ms), keep(bare_held, b.held_ms);
    keep(painted, s.painted_ms), keep(mapped, s.mapped_ms), keep(held, s.held_ms), keep(linked, s.linked_ms);
    if (b.libraries) bare_libraries.push_back(*b.libraries);
    if (s.libraries) libraries.push_back(*s.libraries);
    if (s.deferred_loaded.find_first_not_of(' ') != std::string::npos && s.deferred_loaded != " none")
      deferred_loaded = s.deferred_loaded;
    // Ratios of each pair, taken one after the other.
    if (b.painted_ms && s.painted_ms) painted_ratio.push_back(*s.painted_ms / *b.painted_ms);
    if (b.mapped_ms && s.mapped_ms) mapped_ratio.push_back(*s.mapped_ms / *b.mapped_ms);
    if (b.held_ms && s.held_ms && *b.held_ms > 0) held_ratio.push_back(*s.held_ms / *b.held_ms);
  }

  std::printf("startup_bench: medians of %d interleaved pairs (after one warm-up pair), on Xvfb\n", runs);
  print_line("bare window: mapped", bench::median(bare_mapped), std::nullopt, "");
  print_line("bare window: splash painted", bench::median(bare_painted), std::nullopt, "");
  print_line("bare window: main thread held after the page load started", bench::median(bare_held), std::nullopt, "");
  print_line("shell: window main mapped", bench::median(mapped), bench::median(bare_mapped), "1.03");
  print_line("shell: splash painted", bench::median(painted), bench::median(bare_painted), "1.03");
  print_line("shell: main thread held after the page load started", bench::median(held), bench::median(bare_held), "1.5");
  print_line("shell: link connected to the backend", bench::median(linked), bench::median(bare_painted), "1.5");
  auto print_ratio = [](const char* what, const std::vector<double>& r, const char* goal) {
    // The middle half of the pairs beside it: how far one run's median may
    // stray from the next one's on this machine.
    if (auto m = bench::median(r))
      std::printf("  median of the paired ratios, %-30s %.2f (goal <= %s), middle half %.2f to %.2f\n", what, *m, goal,
                  *bench::quantile(r, 0.25), *bench::quantile(r, 0.75));
  };
  print_ratio("mapped:", mapped_ratio, "1.03");
  print_ratio("painted:", painted_ratio, "1.03");
  print_ratio("main thread held:", held_ratio, "1.5");
  auto shared = bench::median(libraries), bare_shared = bench::median(bare_libraries);
  if (shared && bare_shared)
    std::printf("  shared libraries loaded when the page load started: shell %.0f, bare window %.0f (goal: no more)\n",
                *shared, *bare_shared);
  std::printf("  update and tray libraries loaded by then:%s (goal: none)\n",
              deferred_loaded.empty() ? " none" : deferred_loaded.c_str());

  fs::remove_all(scratch);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  return 0;
}
