// The desktop services that sit beside the windows: tray icon, global shortcuts, login item, idle
// time and keep-awake. Each lives in its own file; this struct holds their state for the shell.
#pragma once

namespace vm::gtk {

struct DesktopServices {
  // One member per service, created on first use on the main thread.
};

}  // namespace vm::gtk
