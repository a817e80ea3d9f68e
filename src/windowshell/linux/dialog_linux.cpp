#include <gtk/gtk.h>

#include "../dialog_facility.h"

namespace ws {
namespace {

struct Pending {
  GtkFileChooserNative* dialog;
  bool multiple;
  DialogFacility::Done done;
};

std::string take(gchar* s) {
  std::string out = s ? s : "";
  g_free(s);
  return out;
}

}  // namespace

void DialogFacility::open(const OpenDialogOptions& options, void* parent_window, Done done) {
  GtkWindow* parent = parent_window && GTK_IS_WINDOW(parent_window) ? GTK_WINDOW(parent_window) : nullptr;
  const GtkFileChooserAction action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  std::string title = options.title;
  if (title.empty()) title = options.directory ? "Open Folder" : "Open File";
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  if (!options.default_path.empty()) {
    if (g_file_test(options.default_path.c_str(), G_FILE_TEST_IS_DIR))
      gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
    else
      gtk_file_chooser_set_filename(chooser, options.default_path.c_str());
  }
  if (!options.directory) {
    for (const auto& f : options.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      std::string label = f.name;
      for (const auto& ext : f.extensions) {
        std::string pattern = ext == "*" ? "*" : "*." + ext;
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        if (f.name.empty()) label += (label.empty() ? "" : ", ") + pattern;
      }
      gtk_file_filter_set_name(filter, label.c_str());
      gtk_file_chooser_add_filter(chooser, filter);
    }
  }
  auto* pending = new Pending{dialog, options.multiple, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
                     auto* p = static_cast<Pending*>(data);
                     nlohmann::json result = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       GtkFileChooser* c = GTK_FILE_CHOOSER(p->dialog);
                       if (p->multiple) {
                         result = nlohmann::json::array();
                         GSList* files = gtk_file_chooser_get_filenames(c);
                         for (GSList* it = files; it; it = it->next) result.push_back(take(static_cast<gchar*>(it->data)));
                         g_slist_free(files);
                       } else {
                         result = take(gtk_file_chooser_get_filename(c));
                       }
                     }
                     auto finish = std::move(p->done);
                     g_object_unref(p->dialog);
                     delete p;
                     finish(std::move(result));
                   }),
                   pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace ws
