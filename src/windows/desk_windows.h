#pragma once
// The clock, wallpaper and screen-saver windows: one per configured monitor, kept in line with the
// settings and the running state.

#include <string>
#include <string_view>
#include <vector>

#include "core/events.h"
#include "core/monitors.h"
#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/windows.h"

namespace vm {

struct App;

// Labels of the open windows that begin with `prefix`, in no particular order.
[[nodiscard]] std::vector<std::string> labels_with_prefix(Windows& windows, std::string_view prefix);
// Destroys the window (no close request) and forgets its recorded address, also when it was gone.
void close_window(App& app, Windows& windows, const std::string& label);
// Creates the window of one monitor, or brings an existing one to the wanted address and frame.
// `role` is "clock", "wall" or "saver". Runs on the main thread.
void open_desk_window(App& app, Windows& windows, const std::string& label, const MonitorInfo& monitor,
                      const std::string& url, const std::string& role);
// The window options of a new clock, wallpaper or screen-saver window.
[[nodiscard]] WindowSpec desk_window_spec(const std::string& label, const MonitorInfo& monitor,
                                          const std::string& url, const std::string& role);
// Opens the wanted clock and wallpaper windows, closes the others, then sends the state event.
void sync_clock_windows(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to);
// Shows (on) or closes (off) the screen-saver windows and records it in the running state.
void set_saver(App& app, EventLoop& loop, Desktop& desktop, const PageTargets& to, bool on);

}  // namespace vm
