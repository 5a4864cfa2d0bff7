#pragma once
// The main (settings) window: created once, hidden rather than closed while the app lives in the tray.

#include "platform/event_loop.h"
#include "platform/windows.h"

namespace vm {

struct App;

[[nodiscard]] WindowSpec main_window_spec(bool visible);
// Makes sure the main window exists; with `show`, brings it to the front. Never fails.
void show_main(EventLoop& loop, Windows& windows, bool show);
// The main window's close request: answers whether the close may go on. With close_to_tray on (and not
// quitting) the window is hidden instead; otherwise the application is asked to exit with code 0.
[[nodiscard]] bool on_main_window_event(App& app, EventLoop& loop, Windows& windows);

}  // namespace vm
