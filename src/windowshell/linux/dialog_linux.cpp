/*
 * Shows GTK's file and message dialogs without blocking the caller. Each method builds its dialog,
 * puts the callback in a heap record, connects the "response" signal and returns once the dialog
 * is shown. The response handler later works out the answer, releases record and dialog, and calls
 * the callback last with JSON. File dialogs answer with a path, an array of paths or null; message
 * dialogs answer with a string taken from the options.
 */
#include <gtk/gtk.h>

#include "../dialog_facility.h"

namespace ws {
namespace {

// What a file dialog needs between being shown and being answered. The response handler deletes it
// and drops the reference to `dialog`, which must be held until then because GTK does not own a
// native dialog itself.
struct Pending {
  GtkFileChooserNative* dialog;
  bool multiple;
  DialogFacility::Done done;
};

// Copies a GLib string and frees it; null becomes an empty string.
std::string take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

// Null, or an object that is not a window, gives a dialog without a parent. The type check reads
// the object, so a non-null pointer must be to a live GObject.
GtkWindow* parent_of(void* parent_window) {
  return parent_window && GTK_IS_WINDOW(parent_window) ? GTK_WINDOW(parent_window) : nullptr;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string label = f.name;
    for (const auto& ext : f.extensions) {
      // "png" becomes "*.png", while "*" stays as it is: "*.*" would hide names without a dot. A
      // filter without a name is labelled by its patterns, so png and jpg give "*.png, *.jpg".
      std::string pattern = ext == "*" ? "*" : "*." + ext;
      gtk_file_filter_add_pattern(filter, pattern.c_str());
      if (f.name.empty()) label += (label.empty() ? "" : ", ") + pattern;
    }
    gtk_file_filter_set_name(filter, label.c_str());
    // The chooser takes over the new filter's floating reference, so nothing is released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

}  // namespace

void DialogFacility::open(const OpenDialogOptions& options, void* parent_window, Done done) {
  GtkWindow* parent = parent_of(parent_window);
  const GtkFileChooserAction action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = options.title;
  if (title.empty()) title = options.directory ? "Open Folder" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (!options.default_path.empty()) {
    // An existing folder is opened; any other path is taken as a file to preselect in its folder.
    if (g_file_test(options.default_path.c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
    else
      gtk_file_chooser_set_filename(chooser, options.default_path.c_str());
  }
  if (!options.directory) add_filters(chooser, options.filters);
  // `multiple` is copied because `options` is only borrowed and may be gone when the user answers.
  auto* pending = new Pending{dialog, options.multiple, std::move(done)};
  // A lambda without captures converts to the plain function pointer GTK calls, so its state comes
  // through `data`.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
                     auto* p = static_cast<Pending*>(data);
                     // Stays null unless the user accepts, which tells a cancelled dialog from a
                     // chosen path.
                     nlohmann::json result = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GtkFileChooser* c = GTK_FILE_CHOOSER(p->dialog);
                       if (p->multiple) {
                         result = nlohmann::json::array();
                         // The caller owns both the list and its strings: take() frees each
                         // string, g_slist_free only the nodes.
                         GSList* files = gtk_file_chooser_get_filenames(c);
                         for (GSList* it = files; it; it = it->next) result.push_back(take(static_cast<gchar*>(it->data)));
                         g_slist_free(files);
                       } else {
                         result = take(gtk_file_chooser_get_filename(c));
                       }
                     }
                     // The callback is moved out before its record is deleted and runs last, so it
                     // may open another dialog with nothing of this one left.
                     auto finish = std::move(p->done);
                     g_object_unref(p->dialog);
                     delete p;
                     finish(std::move(result));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void DialogFacility::save(const SaveDialogOptions& options, void* parent_window, Done done) {
  const std::string title = options.title.empty() ? "Save File" : options.title;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent_of(parent_window),
                                                             GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (!options.default_path.empty()) {
    if (g_file_test(options.default_path.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
    } else {
      // The file may not exist yet, so folder and name are set apart. "/home/u/a.txt" gives
      // "/home/u" and "a.txt"; a bare "a.txt" gives the folder ".", which is passed over as the
      // path is not absolute, and only the name is suggested.
      gchar* folder = g_path_get_dirname(options.default_path.c_str());
      gchar* name = g_path_get_basename(options.default_path.c_str());
      if (g_path_is_absolute(options.default_path.c_str())) gtk_file_chooser_set_current_folder(chooser, folder);
      gtk_file_chooser_set_current_name(chooser, name);
      g_free(folder);
      g_free(name);
    }
  }
  add_filters(chooser, options.filters);
  auto* pending = new Pending{dialog, false, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
                     auto* p = static_cast<Pending*>(data);
                     nlohmann::json result = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) result = take(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(p->dialog)));
                     auto finish = std::move(p->done);
                     g_object_unref(p->dialog);
                     delete p;
                     finish(std::move(result));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void DialogFacility::message(const MessageDialogOptions& options, void* parent_window, Done done) {
  using K = MessageDialogOptions::Kind;
  const GtkMessageType type = options.kind == K::Error     ? GTK_MESSAGE_ERROR
                              : options.kind == K::Warning ? GTK_MESSAGE_WARNING
                                                           : GTK_MESSAGE_INFO;
  GtkWindow* parent = parent_of(parent_window);
  // The message goes in as an argument to "%s", so a percent sign in it is shown as text. Without
  // a parent there is no window to block, and the dialog is not modal.
  GtkWidget* dialog = gtk_message_dialog_new(parent, parent ? GTK_DIALOG_MODAL : GtkDialogFlags(0), type,
                                             GTK_BUTTONS_NONE, "%s", options.message.c_str());
  if (!options.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), options.title.c_str());
  // Each button's response is its place in the list.
  for (std::size_t i = 0; i < options.buttons.size(); ++i)
    gtk_dialog_add_button(GTK_DIALOG(dialog), options.buttons[i].label.c_str(), static_cast<gint>(i));
  // The last button answers the Enter key. The check for an empty list also keeps size() - 1 from
  // wrapping around.
  if (!options.buttons.empty())
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), static_cast<gint>(options.buttons.size() - 1));
  struct Asked {
    MessageDialogOptions options;
    Done done;
  };
  // The options are copied whole, as the handler needs the buttons and the dismissed answer after
  // this call has returned.
  auto* asked = new Asked{options, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                     auto* a = static_cast<Asked*>(data);
                     // GTK's own responses, such as closing the window, are negative and keep the
                     // dismissed answer. With two buttons, response 1 gives the answer of
                     // buttons[1].
                     std::string answer = a->options.dismissed;
                     if (response >= 0 && static_cast<std::size_t>(response) < a->options.buttons.size())
                       answer = a->options.buttons[static_cast<std::size_t>(response)].answer;
                     auto finish = std::move(a->done);
                     delete a;
                     // A response does not close a GTK dialog by itself, so it is destroyed here,
                     // before the callback runs.
                     gtk_widget_destroy(GTK_WIDGET(d));
                     finish(nlohmann::json(answer));
                   }),
                   asked);
  gtk_widget_show(dialog);
}

}  // namespace ws
