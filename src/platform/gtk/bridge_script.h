// The page side of the bridge: the script every app page gets before its own scripts run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vm::gtk {

// Commands the bridge script sends for the platform itself; they never reach the dispatcher.
inline constexpr std::string_view kCmdStartDragging = "__vm:start_dragging";
inline constexpr std::string_view kCmdOpenUrl = "__vm:open_url";

// How many events are kept for a page that cannot hear them yet, by the host before the page is
// committed and by the page for names it does not listen to yet (the oldest go first).
inline constexpr std::size_t kEarlyEvents = 64;

// The text of bridge.js (embedded at build time): one statement, a function expression taking the
// view's settings.
std::string_view bridge_source();

// The user script for a view bound to `label`: bridge.js's function called, in a scope of its own, with
// the label, the app origin, the platform's command names and kEarlyEvents.
std::string bridge_script(std::string_view label);

}  // namespace vm::gtk
