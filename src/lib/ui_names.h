// What the program's own part of the shell says to the UI by name: its two
// commands (plain names, without "plugin:") and the events it sends pages.
// The build writes them, with the facilities' keys, into the UI's typed keys.
#pragma once

namespace vantel {

inline constexpr const char* kCheckUpdateCommand = "check_update";
inline constexpr const char* kInstallUpdateCommand = "install_update";

// The backend's health as the supervisor sees it.
inline constexpr const char* kSidecarStatusEvent = "sidecar-status";
// A newer release the update check found.
inline constexpr const char* kUpdateAvailableEvent = "update-available";

}  // namespace vantel
