#pragma once
// Operations of the tray, the global shortcuts, and launch at login that the core calls from
// apply_settings, the actions and the run events. They are defined with the tray, shortcut and login-item
// code (src/tray/tray.cpp, src/lib/shortcuts.cpp, src/lib/autostart.cpp), not here.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace vm {

struct App;

// The tray menu from the live settings and running state (copied one lock at a time).
[[nodiscard]] TrayMenu build_tray_menu(App& app);
// Builds the menu and sets it on the tray icon; nothing happens when the icon is missing.
void rebuild_tray_menu(App& app);
// Sets the tray tooltip and title (the time, or the running timer).
void update_tray_title(App& app);

// Makes the registered shortcuts match the settings; answers the names of the bindings that failed,
// in the order main, clocks, mini, pomo, timer, stop, next, saver.
[[nodiscard]] std::vector<std::string> register_shortcuts(App& app);
// A registered shortcut fired: runs its action on a press.
void on_shortcut(App& app, std::uint32_t id, bool pressed);
// Makes the login item match the General member autostart.
void sync_autostart(App& app);

}  // namespace vm
