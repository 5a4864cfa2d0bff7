/*
 * Opens a connection on a thread's first query, reuses it for later ones and closes it when the
 * thread ends.
 */
#include "platform/gtk/idle_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vm::gtk {

namespace {

struct IdleConnection {
  Display* dpy = nullptr;
  XScreenSaverInfo* info = nullptr;
  bool tried = false;

  ~IdleConnection() {
    if (info) XFree(info);
    if (dpy) XCloseDisplay(dpy);
  }

  bool ready() {
    // One attempt per thread: after a failure info stays null, so later calls return none without
    // trying the display again.
    if (tried) return info != nullptr;
    tried = true;
    dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    int event_base = 0, error_base = 0;
    if (!XScreenSaverQueryExtension(dpy, &event_base, &error_base)) return false;
    info = XScreenSaverAllocInfo();
    return info != nullptr;
  }
};

}  // namespace

std::optional<double> x11_idle_seconds() {
  thread_local IdleConnection conn;
  if (!conn.ready()) return std::nullopt;
  if (!XScreenSaverQueryInfo(conn.dpy, DefaultRootWindow(conn.dpy), conn.info)) return std::nullopt;
  // The server counts in milliseconds, so 1500 becomes 1.5.
  return static_cast<double>(conn.info->idle) / 1000.0;
}

}  // namespace vm::gtk
