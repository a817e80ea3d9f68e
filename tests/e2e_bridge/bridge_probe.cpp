// Drives the script bridge in a real WebKitGTK view: a page of the shell's
// origin calls commands and listens to events, a frame of another origin
// inside it and a page of another origin try to reach the shell. Prints
// "PROBE OK" and exits 0 when everything behaved.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "config/main_window_permissions.h"
#include "windowshell/app.h"
#include "windowshell/dialog_facility.h"
#include "windowshell/file_access_facility.h"
#include "windowshell/linux/bridge.h"
#include "windowshell/platform.h"

namespace {

// The page that drives the probe. outcome() turns each promise into {ok, v} or {ok, e}, so a
// refusal is recorded instead of ending the script. The calls run one after another, and the
// pickers and message boxes stay pending until the timer in main answers them by title. The short
// waits give events time to arrive, or to show that they do not. "report" goes last and is what
// main waits for. @FILE@ and @DIR@ are filled in before the page is served.
const char* kIndex = R"HTML(<!doctype html><html><body><script>
const results = {};
const bridge = window.__VANTEL_BRIDGE__;
const outcome = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }));
(async () => {
  results.hasBridge = typeof bridge === "object" && typeof bridge.invoke === "function";
  results.frozen = (() => { try { window.__VANTEL_BRIDGE__ = null; } catch (e) {} return window.__VANTEL_BRIDGE__ === bridge; })();
  results.version = await outcome(bridge.invoke("plugin:app|version"));
  results.write = await outcome(bridge.invoke("plugin:fs|write_file", { path: "/tmp/x" }));
  results.unknown = await outcome(bridge.invoke("no_such_command"));
  const file = await outcome(bridge.invoke("plugin:fs|read_file", { path: "@FILE@" }));
  results.fileBytes = file.ok && file.v instanceof Uint8Array ? Array.from(file.v) : file;
  const received = [];
  const unlisten = await bridge.listen("deep-link://new-url", (p) => received.push(p));
  await bridge.invoke("emit_link", { url: "vantel://install?bundle=one" });
  await new Promise((r) => setTimeout(r, 200));
  unlisten();
  await new Promise((r) => setTimeout(r, 100));
  await bridge.invoke("emit_link", { url: "vantel://install?bundle=two" });
  await new Promise((r) => setTimeout(r, 200));
  results.received = received;
  results.opened = await outcome(bridge.invoke("plugin:shell|open", { path: "https://example.com/a;touch${IFS}x $(id)" }));
  results.openFile = await outcome(bridge.invoke("plugin:shell|open", { path: "file:///etc/passwd" }));
  results.openedFolder = await outcome(bridge.invoke("plugin:shell|open_folder", { path: "@DIR@/clips & more; $(id) #1 %20 \u00fc" }));
  results.openFolderFile = await outcome(bridge.invoke("plugin:shell|open_folder", { path: "@FILE@" }));
  results.cancelled = await outcome(bridge.invoke("plugin:dialog|open", { options: { title: "cancel me" } }));
  results.picked = await outcome(bridge.invoke("plugin:dialog|open", { options: { directory: true, title: "accept me", defaultPath: "@DIR@" } }));
  results.saved = await outcome(bridge.invoke("plugin:dialog|save", { options: { title: "save me", defaultPath: "@DIR@/export.json" } }));
  results.asked = await outcome(bridge.invoke("plugin:dialog|message", { message: "Remove it?", title: "ask me", kind: "warning", buttons: "YesNo" }));
  results.dismissed = await outcome(bridge.invoke("plugin:dialog|message", { message: "Go on?", title: "dismiss me", buttons: "OkCancel" }));
  results.badMessage = await outcome(bridge.invoke("plugin:dialog|message", { message: "x", buttons: "Maybe" }));
  window.addEventListener("message", (e) => { results.frame = e.data; });
  const frame = document.createElement("iframe");
  frame.src = "other://elsewhere/frame.html";
  document.body.appendChild(frame);
  await new Promise((r) => setTimeout(r, 1500));
  await bridge.invoke("report", results);
})();
</script></body></html>)HTML";

// Posts one message with a wrong token and one with none, then tells the parent what it could see.
// Reading the parent's bridge throws across origins, which turns stolen into "blocked".
const char* kFrame = R"HTML(<!doctype html><html><body><script>
// Another origin inside the shell's page: no bridge, and forged calls go unheard.
const handlers = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantelBridge;
if (handlers) handlers.postMessage(JSON.stringify({ token: "guess", id: 1, command: "forged_call", args: {} }));
let stolen = "none";
try { stolen = typeof window.parent.__VANTEL_BRIDGE__; } catch (e) { stolen = "blocked"; }
if (handlers) handlers.postMessage(JSON.stringify({ id: 2, command: "frame_saw", args: {} }));
window.parent.postMessage({ bridge: typeof window.__VANTEL_BRIDGE__, parent: stolen, handlers: !!handlers }, "*");
</script></body></html>)HTML";

// Loaded as the main page once the first has reported. The title doubles as its result and as the
// signal that its script has run.
const char* kRemote = R"HTML(<!doctype html><html><body><script>
const handlers = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantelBridge;
if (handlers) handlers.postMessage(JSON.stringify({ id: 1, command: "forged_call", args: {} }));
document.title = "remote:" + typeof window.__VANTEL_BRIDGE__;
</script></body></html>)HTML";

std::string g_file;
// Keyed by the full URI, so one handler can serve both schemes. Filled before the loop starts.
std::map<std::string, std::string> g_pages;

// Answers from g_pages by exact URI; any other address ends in a not-found error.
void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  auto it = g_pages.find(uri);
  if (it == g_pages.end()) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, err);
    // Finishing with an error does not take ownership of it, so it is freed here.
    g_error_free(err);
    return;
  }
  // The stream gets its own copy and frees it with g_free, so the body does not depend on the map
  // entry while WebKit reads it.
  GInputStream* body = g_memory_input_stream_new_from_data(g_strdup(it->second.c_str()),
                                                           static_cast<gssize>(it->second.size()), g_free);
  webkit_uri_scheme_request_finish(request, body, static_cast<gint64>(it->second.size()), "text/html");
  // Drops only this function's reference; the request keeps its own for as long as it reads.
  g_object_unref(body);
}

// Returns the exit code, so main can report and leave in one statement.
int fail(const std::string& why) {
  std::cerr << "PROBE FAILED: " << why << '\n';
  return 1;
}

}  // namespace

// The environment is prepared before the event loop exists, because the toolkit and its libraries
// may read HOME, PATH and the data folders early and keep them. Then come the app, the schemes,
// the view with its bridge and, last, the page load. The checks run after the loop has ended.
int main() {
  char tmpl[] = "/tmp/vantel-probe-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  g_file = dir + "/picked.bin";
  FILE* f = fopen(g_file.c_str(), "wb");
  // Holds a zero byte and one that is not valid UTF-8, so a reader that treated the file as text
  // would change it. The length is given as 3 because the zero would end a C string. The page must
  // see [0, 1, 255].
  fwrite("\x00\x01\xff", 1, 3, f);
  fclose(f);
  setenv("HOME", dir.c_str(), 1);
  // No registered handlers, and an xdg-open of our own that writes down what it got.
  mkdir((dir + "/bin").c_str(), 0700);
  mkdir((dir + "/share").c_str(), 0700);
  // Two files, because the page opens both a URL and a folder and the results must not overwrite
  // each other.
  const std::string opened = dir + "/opened.txt", opened_folder = dir + "/opened-folder.txt";
  // The name contains shell syntax, a "#", a literal "%20" and a non-ASCII letter: each would come
  // out differently if it were expanded, left unescaped in a URI or decoded twice.
  const std::string folder = dir + "/clips & more; $(id) #1 %20 \xC3\xBC";
  mkdir(folder.c_str(), 0700);
  FILE* opener = fopen((dir + "/bin/xdg-open").c_str(), "w");
  // The doubled %% and backslash are for fprintf; the script itself calls printf '%s\n'. It writes
  // the number of arguments and then the first one, so a single URL gives "1", a line break, the
  // URL and a line break. Only file: URIs go to the folder's file.
  fprintf(opener, "#!/bin/sh\ncase \"$1\" in file:*) out='%s';; *) out='%s';; esac\nprintf '%%s\\n' \"$#\" \"$1\" > \"$out\"\n",
          opened_folder.c_str(), opened.c_str());
  fclose(opener);
  chmod((dir + "/bin/xdg-open").c_str(), 0700);
  // Put in front, so this xdg-open is found before the system's while the shell and its tools stay
  // reachable.
  setenv("PATH", (dir + "/bin:" + getenv("PATH")).c_str(), 1);
  // The system's data without its applications, so nothing else can take the URL.
  for (const char* keep : {"mime", "icons", "glib-2.0", "themes", "fonts"})
    (void)!symlink((std::string("/usr/share/") + keep).c_str(), (dir + "/share/" + keep).c_str());
  setenv("XDG_DATA_DIRS", (dir + "/share").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);

  std::string index = kIndex;
  // Searches from the start after each replacement. This ends because neither path contains a
  // placeholder; 6 and 5 are the lengths of the placeholders.
  for (auto at = index.find("@FILE@"); at != std::string::npos; at = index.find("@FILE@")) index.replace(at, 6, g_file);
  for (auto at = index.find("@DIR@"); at != std::string::npos; at = index.find("@DIR@")) index.replace(at, 5, dir);
  g_pages = {{"app://localhost/index.html", index},
             {"other://elsewhere/frame.html", kFrame},
             {"other://elsewhere/remote.html", kRemote}};

  auto loop = ws::platform::make_event_loop();
  if (!loop) return fail(loop.error());

  // Stays null until the page calls "report"; the timer uses that to leave phase 0.
  nlohmann::json report;
  // Names of the commands that reached this handler. The checks at the end search it for the
  // forged ones.
  std::vector<std::string> taken;
  ws::AppBuilder builder;
  builder.facility(std::make_unique<ws::FileAccessFacility>(ws::PathVariables{dir, dir + "/data"}));
  builder.facility(std::make_unique<ws::DialogFacility>());
  builder.command_handler([&](ws::App& app, ws::Invocation& inv) {
    taken.push_back(inv.command);
    if (inv.command == "emit_link") {
      // The payload is an array of one URL, so the page's list of payloads becomes an array of
      // arrays.
      app.emit("deep-link://new-url", nlohmann::json::array({inv.args.value("url", "")}));
      inv.responder->resolve(nullptr);
      return true;
    }
    if (inv.command == "report") {
      report = inv.args;
      inv.responder->resolve(nullptr);
      return true;
    }
    // Leaves the command unhandled, which for "no_such_command" ends in the "not found" error
    // checked below.
    return false;
  });
  ws::AppContext ctx;
  ctx.version = *ws::parse_semver("2.8.3");
  // The main window's own permission set, not one made up for the probe, so the refusal of
  // write_file tests the real configuration.
  ctx.permissions = std::make_shared<ws::PermissionSet>(vantel::config::main_window_permissions());
  auto app = builder.build(ctx, std::move(*loop));
  if (!app) return fail(app.error());

  // The view created below uses this default context, so schemes registered on it are known before
  // the first load.
  WebKitWebContext* web = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(web, "app", serve, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(web, "other", serve, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  // Attached before any page is loaded, so the bridge is there when the first page's scripts run.
  ws::attach_bridge(**app, WEBKIT_WEB_VIEW(view), "main");
  gtk_widget_show_all(window);

  std::string remote_title;
  // Titles without the prefix are ignored, so the first page cannot be taken for the remote one.
  // The data pointer refers to a local of main, which outlives the loop.
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer data) {
                     const char* t = webkit_web_view_get_title(v);
                     if (t && std::string(t).rfind("remote:", 0) == 0) *static_cast<std::string*>(data) = t;
                   }),
                   &remote_title);

  // 0 waits for the report, 1 for the remote page's title, 2 for stragglers before quitting.
  int phase = 0;
  (*app)->loop().post([&] { webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "app://localhost/index.html"); });
  // Poll until the page reported, then visit the remote page, then stop.
  g_timeout_add(100, +[](gpointer data) -> gboolean {
    // The closure arrives as a plain pointer. It refers to main's locals, which stay alive because
    // main is blocked in run() while the timer fires. Returning false removes the timer.
    auto* step = static_cast<std::function<bool()>*>(data);
    return (*step)() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }, new std::function<bool()>([&] {
    // Counts timer calls of about 100 ms each.
    static int ticks = 0;
    ++ticks;
    // Answer the file pickers the page opens, as a user would.
    GList* tops = gtk_window_list_toplevels();
    for (GList* it = tops; it; it = it->next) {
      // Closed choosers can remain in the list as hidden windows, so only visible ones are
      // answered.
      if (!GTK_IS_FILE_CHOOSER_DIALOG(it->data) || !gtk_widget_get_visible(GTK_WIDGET(it->data))) continue;
      std::string title = gtk_window_get_title(GTK_WINDOW(it->data)) ? gtk_window_get_title(GTK_WINDOW(it->data)) : "";
      if (title == "save me") {
        gchar* shown = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(it->data));
        // The name and folder appear some time after the dialog does. Until the full path matches,
        // the dialog is left open and looked at again on the next tick.
        bool ready = shown && dir + "/export.json" == shown;
        g_free(shown);
        if (ready) gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_ACCEPT);
        continue;
      }
      // Any other picker, such as "cancel me", is cancelled at once.
      if (title != "accept me") {
        gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_CANCEL);
        continue;
      }
      // The picker opens on its folder in the background; answer once it shows it.
      gchar* shown = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(it->data));
      bool ready = shown && dir == shown;
      g_free(shown);
      if (ready) gtk_dialog_response(GTK_DIALOG(it->data), GTK_RESPONSE_ACCEPT);
    }
    // Message boxes: "Yes" for the question, closed without a button otherwise.
    for (GList* it = tops; it; it = it->next) {
      if (!GTK_IS_MESSAGE_DIALOG(it->data) || !gtk_widget_get_visible(GTK_WIDGET(it->data))) continue;
      std::string title = gtk_window_get_title(GTK_WINDOW(it->data)) ? gtk_window_get_title(GTK_WINDOW(it->data)) : "";
      // Response 1 is expected to come back to the page as "Yes". The delete event is what closing
      // the box by its title bar sends, and the page must see it as "Cancel".
      gtk_dialog_response(GTK_DIALOG(it->data), title == "ask me" ? 1 : GTK_RESPONSE_DELETE_EVENT);
      // One box per tick is enough: the page waits for each answer before it asks again.
      break;
    }
    g_list_free(tops);
    if (phase == 0 && !report.is_null()) {
      phase = 1;
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "other://elsewhere/remote.html");
    } else if (phase == 1 && !remote_title.empty()) {
      phase = 2;
      // Starts the count afresh, so the next branch is reached on the sixth tick, after about 600
      // ms.
      ticks = 0;
    } else if (phase == 2 && ticks > 5) {  // time for a forged call to arrive, if it could
      gtk_main_quit();
      return false;
    }
    // Gives up after roughly 30 seconds, so a page that hangs cannot hang the probe.
    if (ticks > 300) {
      gtk_main_quit();
      return false;
    }
    return true;
  }));
  (*app)->run(nullptr);

  // The opener is a separate process and may still be writing after the loop has ended. This looks
  // up to 50 times, 100 ms apart, and returns an empty string when nothing came within about five
  // seconds.
  auto what_the_opener_got = [](const std::string& file) {
    std::string text;
    for (int i = 0; i < 50 && text.empty(); ++i) {
      if (FILE* o = fopen(file.c_str(), "r")) {
        char line[512];
        while (fgets(line, sizeof line, o)) text += line;
        fclose(o);
      }
      if (text.empty()) g_usleep(100000);
    }
    return text;
  };
  const std::string opened_text = what_the_opener_got(opened);
  const std::string opened_folder_text = what_the_opener_got(opened_folder);
  std::cout << "opened: " << opened_text << "opened folder: " << opened_folder_text;
  std::cout << "report: " << report.dump() << "\nremote: " << remote_title << "\ncommands:";
  if (report["frame"] != nlohmann::json({{"bridge", "undefined"}, {"parent", "blocked"}, {"handlers", true}}))
    return fail("the frame of another origin did not run as expected");
  for (const auto& c : taken) std::cout << ' ' << c;
  std::cout << '\n';
  // Both opener files have been read by now, and the checks below use only strings in memory.
  std::string cleanup = "rm -rf " + dir;
  (void)!system(cleanup.c_str());

  if (report.is_null()) return fail("the page never reported");
  if (report["hasBridge"] != true) return fail("no bridge in the shell's page");
  if (report["frozen"] != true) return fail("the bridge could be replaced");
  // The version set in the context, as the page received it.
  if (report["version"] != nlohmann::json({{"ok", true}, {"v", "2.8.3"}})) return fail("version");
  if (report["write"] != nlohmann::json({{"ok", false}, {"e", "Command plugin:fs|write_file not allowed by ACL"}}))
    return fail("write_file was not refused");
  if (report["unknown"] != nlohmann::json({{"ok", false}, {"e", "Command no_such_command not found"}}))
    return fail("unknown command");
  if (report["fileBytes"] != nlohmann::json::array({0, 1, 255})) return fail("read_file bytes");
  // Cancelling is a normal result with a null value, not an error.
  if (report["cancelled"] != nlohmann::json({{"ok", true}, {"v", nullptr}})) return fail("cancelled picker");
  if (report["picked"] != nlohmann::json({{"ok", true}, {"v", dir}})) return fail("picked folder");
  if (report["saved"] != nlohmann::json({{"ok", true}, {"v", dir + "/export.json"}})) return fail("save dialog");
  if (report["asked"] != nlohmann::json({{"ok", true}, {"v", "Yes"}})) return fail("the question's answer");
  if (report["dismissed"] != nlohmann::json({{"ok", true}, {"v", "Cancel"}})) return fail("a dismissed confirmation");
  if (report["badMessage"] != nlohmann::json({{"ok", false}, {"e", "unknown message buttons: Maybe"}}))
    return fail("a message with unknown buttons");
  if (report["opened"] != nlohmann::json({{"ok", true}, {"v", nullptr}})) return fail("opening a URL");
  // The leading 1 shows that the address stayed one argument despite its space, and the unchanged
  // ${IFS} and $(id) show that no shell expanded it.
  if (opened_text != "1\nhttps://example.com/a;touch${IFS}x $(id)\n") return fail("the opener got: " + opened_text);
  // Only the refusal matters here; the wording of the error is left open.
  if (report["openFile"]["ok"] != false) return fail("a file URL was opened");
  if (report["openedFolder"] != nlohmann::json({{"ok", true}, {"v", nullptr}})) return fail("opening a folder");
  // One argument: a file URI that names exactly the folder, whatever its characters.
  const auto uri_end = opened_folder_text.find('\n', 2);
  // Position 2 is just past "1" and its line break. The URI must run up to a final line break with
  // nothing after it. If that break is missing, uri_end + 1 wraps round to 0, which cannot equal
  // the size of a text that passed the first test.
  if (opened_folder_text.rfind("1\nfile:///", 0) != 0 || uri_end + 1 != opened_folder_text.size())
    return fail("the opener got for the folder: " + opened_folder_text);
  // Decodes the URI once, so the "%20" in the folder's name survives only if its percent sign was
  // itself escaped as %25. An unusable URI gives null, which the next line turns into a failure.
  gchar* named = g_filename_from_uri(opened_folder_text.substr(2, uri_end - 2).c_str(), nullptr, nullptr);
  const bool same = named && folder == named;
  g_free(named);
  if (!same) return fail("the folder's URI names another folder: " + opened_folder_text);
  if (report["openFolderFile"] != nlohmann::json({{"ok", false}, {"e", "Cannot open \"" + g_file + "\": not a folder"}}))
    return fail("a file was opened as a folder");
  // One link only: the first arrived while the page listened, the second was emitted after
  // unlisten.
  if (report["received"] != nlohmann::json::array({nlohmann::json::array({"vantel://install?bundle=one"})}))
    return fail("events: heard after unlisten or not at all");
  if (report["frame"] != nlohmann::json({{"bridge", "undefined"}, {"parent", "blocked"}, {"handlers", true}}))
    return fail("the frame of another origin did not run as expected");
  // The frame expects to see the raw message handler, so what keeps its messages from becoming
  // commands is the token, and neither name may appear here.
  for (const auto& c : taken)
    if (c == "forged_call" || c == "frame_saw") return fail("a call without the bridge's token got through: " + c);
  // "undefined" is the type of the missing bridge object, as the remote page wrote it into its
  // title.
  if (remote_title != "remote:undefined") return fail("a page of another origin got the bridge: " + remote_title);
  std::cout << "PROBE OK\n";
  return 0;
}
