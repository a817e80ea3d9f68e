// Where pages served by the shell come from, and the bridge's origin.
#pragma once

namespace ws {

// Pages of the embedded assets load as app://localhost/<path>.
inline constexpr const char* kAssetScheme = "app";
inline constexpr const char* kAssetOrigin = "app://localhost";
// The script bridge answers under these sources; pages must be allowed to reach them.
inline constexpr const char* kBridgeScheme = "ipc:";
inline constexpr const char* kBridgeOrigin = "http://ipc.localhost";

}  // namespace ws
