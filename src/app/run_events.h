#pragma once
// When the application really ends: exit requests, the end of the loop, re-activation and later
// launches.

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/windows.h"

namespace vm {

struct App;

// An exit request goes through when it carries a code or the application is quitting; otherwise it is
// refused and the application stays in the tray.
[[nodiscard]] bool on_exit_requested(App& app, std::optional<int> code);
// The loop is ending: settings written, keep-awake released.
void on_exit(App& app, Desktop& desktop);
// Activated again (no second process): the main window comes forward.
void on_reopen(EventLoop& loop, Windows& windows);
// A second launch: the main window comes forward, unless the login item started it ("--autostart").
void on_second_instance(EventLoop& loop, Windows& windows, const std::vector<std::string>& args);

}  // namespace vm
