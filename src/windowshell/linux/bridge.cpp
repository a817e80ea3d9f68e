#include "bridge.h"

namespace ws {

// Pages get no bridge yet: they can neither call the shell nor hear its events.
void attach_bridge(App&, WebKitWebView*, const std::string&) {}

}  // namespace ws
