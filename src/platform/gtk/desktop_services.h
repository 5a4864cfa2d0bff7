// The desktop services that sit beside the windows: tray icon, global shortcuts, login item, idle
// time and keep-awake. Each lives in its own file; this struct holds their state for the shell.
#pragma once

#include <memory>

#include "platform/gtk/hotkeys_x11.h"
#include "platform/gtk/tray_indicator.h"

namespace vm::gtk {

struct DesktopServices {
  // Created on first use on the main thread; touched only there.
  std::unique_ptr<TrayIndicator> tray;
  std::unique_ptr<HotkeyGrabber> hotkeys;
};

}  // namespace vm::gtk
