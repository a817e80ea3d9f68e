// Assembles the application context from the built-in configuration.
#pragma once
#include "embedded_assets.h"
#include "windowshell/app_context.h"

namespace vantel::config {

// Runs once, on the context thread; throws when a built-in text does not parse.
ws::AppContext build_app_context(const AssetTable& table);

}  // namespace vantel::config
