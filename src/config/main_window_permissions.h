// The facility commands the pages of window "main" may call.
#pragma once
#include <string>
#include <vector>

#include "windowshell/opener.h"
#include "windowshell/permissions.h"
#include "windowshell/ui_call.h"

namespace vantel::config {

// The program's own addition to the window shell's commands: the credential
// store for the account token and the integration passwords.
inline const std::vector<std::string> kCredentialCommands = {
    "plugin:credentials|get", "plugin:credentials|set", "plugin:credentials|delete"};

// Also the program's own: the folder form's "Test" opens a local folder in the
// file manager, which "plugin:shell|open" refuses for a page.
inline constexpr const char* kOpenFolderCommand = ws::kOpenFolderKey;

// Key of the command that answers the window shell's own version.
inline constexpr const char* kShellVersionCommand = ws::kShellVersionKey;

ws::PermissionSet main_window_permissions();

}  // namespace vantel::config
