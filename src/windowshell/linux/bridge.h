// The script bridge between a web view's pages and the shell: commands from
// the page, events to it.
#pragma once
#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace ws {

class App;

// Called once for each web view before its first page loads; `painted` runs
// when a page of the shell tells it has first shown content.
void attach_bridge(App& app, WebKitWebView* view, const std::string& window_label, std::function<void()> painted = {});

}  // namespace ws
