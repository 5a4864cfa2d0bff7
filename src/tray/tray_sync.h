#pragma once
// The tray icon's menu and title from the live settings and running state.

#include "platform/desktop.h"
#include "platform/tray.h"

namespace vm {

struct App;

// The tray menu from the live settings and running state (copied one lock at a time), in the language
// of the settings or, when they leave it to the system, of the desktop.
[[nodiscard]] TrayMenu build_tray_menu(App& app, Desktop& desktop);
// Builds the menu and sets it on the tray icon; nothing happens when the icon is missing.
void rebuild_tray_menu(App& app, Tray& tray, Desktop& desktop);
// Sets the tray tooltip and title (the time, or the running timer).
void update_tray_title(App& app, Tray& tray);

}  // namespace vm
