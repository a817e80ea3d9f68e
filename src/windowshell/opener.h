// Opening addresses with the system's default programs, and local folders in
// the file manager.
#pragma once
#include <filesystem>
#include <string>

#include "result.h"

namespace ws {

// What may be opened when the configuration sets no pattern of its own: a
// "mailto:" or "tel:" address or an http or https URL; never a local path.
inline constexpr const char* kDefaultOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Local folders go through a command of their own, which takes nothing but a
// folder, so the address pattern above stays closed to local paths.
inline constexpr const char* kOpenFolderKey = "plugin:shell|open_folder";

bool open_admitted(const std::string& target);

// Hands `target` to the system's default program for it, without a shell in between.
Status open_with_default_program(const std::string& target);

// The folder that `path` (UTF-8) names, when it is an absolute path of an
// existing folder (a link to one counts); else why it cannot be opened.
Result<std::filesystem::path> folder_to_open(const std::string& path);

// Shows `folder`, checked by folder_to_open, in the system's file manager,
// without a shell in between.
Status show_folder(const std::filesystem::path& folder);

}  // namespace ws
