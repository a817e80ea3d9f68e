// What the script bridge is on every web view: the script that gives the
// shell's own pages `__VANTEL_BRIDGE__` (invoke, listen), the check on what
// comes back from it, and the scripts that carry answers and events to the
// page. A platform's web view adds only the channel: injecting the script,
// posting messages, evaluating script in the main frame.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace ws {

// The script to inject at document start into the main frame of pages of
// the asset origin. `channel` is the script expression of the web view's
// message channel (an object with postMessage); `token` goes with every
// message, and only this script knows it, so frames inside the page cannot
// call the shell.
std::string bridge_page_script(std::string_view channel, std::string_view token);

// A call as the page script posts it.
struct PageCall {
  std::uint64_t id;
  std::string command;
  nlohmann::json args;  // {} when the page sent none
};
// The call in the message `text`; none for anything that is not a call of
// the bridge's own script (not JSON, without the token, id or command).
std::optional<PageCall> read_page_call(std::string_view text, std::string_view token);

// Whether `text` is the script's notice that the page has first shown
// content (its first contentful paint).
bool is_first_paint_notice(std::string_view text, std::string_view token);

// Script that settles the page's call `id`.
std::string answer_script(std::uint64_t id, bool ok, const nlohmann::json& payload);
// Script that hands an event to the page's listener `listener`.
std::string event_script(std::uint64_t listener, const nlohmann::json& payload);

// JSON that never throws on bad UTF-8 and stays plain ASCII inside a script.
std::string to_script(const nlohmann::json& value);

}  // namespace ws
