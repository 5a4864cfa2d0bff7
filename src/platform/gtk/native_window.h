// The native settings of one window: building a GtkWindow around a web view from a WindowSpec,
// and the X11 properties that desktop-level, click-through and full-screen windows need.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/shell.h"

namespace vm::gtk {

// Builds the window around `view` (not shown). Settings that X11 reads at mapping time (type hint,
// stickiness, keep-below, focus on map, visual) are all set here, before the window is realized.
GtkWindow* build_window(const WindowSpec& spec, WebKitWebView* view);

// Click-through: an empty input shape sends every pointer event to what lies below. Applied at
// once when the window is realized, otherwise when it is.
void set_click_through(GtkWindow* window, bool on);

// Desktop level: below other windows, on every workspace, out of the taskbar and pager, no focus,
// no pointer input. The type hint only counts before mapping, so a mapped window is remapped.
void pin_window_to_desktop(GtkWindow* window);

// Full screen on the monitor that holds the window's top-left corner (or its centre when that lies
// off every monitor).
void fullscreen_on_own_monitor(GtkWindow* window, bool on);

// The monitor number under the logical point, or -1.
int monitor_number_at(GdkDisplay* display, int x, int y);

}  // namespace vm::gtk
