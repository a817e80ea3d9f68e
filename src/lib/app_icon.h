// The application icon of window "main" and the tray: 512 x 512 RGBA,
// embedded as its PNG file.
#pragma once
#include "windowshell/app_context.h"

namespace vantel {

inline constexpr int kAppIconSize = 512;

ws::Image app_icon();

}  // namespace vantel
