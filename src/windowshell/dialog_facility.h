// Native file pickers for the UI.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "facility.h"
#include "result.h"

namespace ws {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct OpenDialogOptions {
  bool directory = false;
  bool multiple = false;
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
};

// Options as the page sends them, either as {options: {...}} or directly.
Result<OpenDialogOptions> parse_open_dialog_options(const nlohmann::json& args);

struct SaveDialogOptions {
  std::string title;
  std::string default_path;  // a folder, or the file name to suggest (with its folder)
  std::vector<FileFilter> filters;
};
Result<SaveDialogOptions> parse_save_dialog_options(const nlohmann::json& args);

// A message box. Its buttons, in the order shown, each with the text the
// page gets back when it is pressed; `dismissed` is answered when the box is
// closed without one (Escape, the close button).
struct MessageDialogOptions {
  enum class Kind { Info, Warning, Error };
  std::string message;
  std::string title;
  Kind kind = Kind::Info;
  struct Button {
    std::string label;   // shown
    std::string answer;  // given back
  };
  std::vector<Button> buttons;
  std::string dismissed;
};
// {message, title?, kind?: "info" | "warning" | "error", buttons?}: buttons are
// "Ok" (the default), "OkCancel" (a confirmation), "YesNo" (a question),
// "YesNoCancel", or an object of own labels {ok, cancel} / {yes, no, cancel?}.
// A preset answers with the button's name ("Ok", "Cancel", "Yes", "No"), own
// labels with the label.
Result<MessageDialogOptions> parse_message_dialog_options(const nlohmann::json& args);

class DialogFacility : public Facility {
 public:
  std::string name() const override { return "dialog"; }
  Status initialize(App&) override { return {}; }

  // Shows the picker without blocking the loop (main thread only). `done`
  // gets null when cancelled, else the path, or a list of paths for `multiple`.
  using Done = std::function<void(Result<nlohmann::json>)>;
  void open(const OpenDialogOptions& options, void* parent_window, Done done);
  // `done` gets the chosen path, or null when cancelled. Nothing is written.
  void save(const SaveDialogOptions& options, void* parent_window, Done done);
  // `done` gets the answer of the pressed button.
  void message(const MessageDialogOptions& options, void* parent_window, Done done);
};

}  // namespace ws
