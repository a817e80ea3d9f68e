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

class DialogFacility : public Facility {
 public:
  std::string name() const override { return "dialog"; }
  Status initialize(App&) override { return {}; }

  // Shows the picker without blocking the loop (main thread only). `done`
  // gets null when cancelled, else the path, or a list of paths for `multiple`.
  using Done = std::function<void(Result<nlohmann::json>)>;
  void open(const OpenDialogOptions& options, void* parent_window, Done done);
};

}  // namespace ws
