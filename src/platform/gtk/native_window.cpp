#include "platform/gtk/native_window.h"

#include <cmath>

namespace vm::gtk {

namespace {

constexpr const char* kClickThroughKey = "vm-click-through";

void apply_input_shape(GtkWidget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(widget);
  if (!gdk) return;
  const bool empty = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), kClickThroughKey)) != 0;
  if (empty) {
    cairo_region_t* region = cairo_region_create();
    gdk_window_input_shape_combine_region(gdk, region, 0, 0);
    cairo_region_destroy(region);
  } else {
    gdk_window_input_shape_combine_region(gdk, nullptr, 0, 0);
  }
}

void on_realize(GtkWidget* widget, gpointer) {
  apply_input_shape(widget);
}

// The theme's window colour (often white) would show from the moment the window maps until the page's
// first paint; the pages are dark.
void paint_dark_until_the_page_does(GtkWindow* win) {
  static GtkCssProvider* dark = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window { background-color: #000000; }", -1, nullptr);
    return css;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(win)), GTK_STYLE_PROVIDER(dark),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

int to_px(double logical) {
  if (!std::isfinite(logical) || logical < 1) return 1;
  if (logical > 100000) return 100000;
  return static_cast<int>(std::lround(logical));
}

}  // namespace

int monitor_number_at(GdkDisplay* display, int x, int y) {
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkRectangle r;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &r);
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return i;
  }
  return -1;
}

void set_click_through(GtkWindow* window, bool on) {
  GtkWidget* w = GTK_WIDGET(window);
  g_object_set_data(G_OBJECT(w), kClickThroughKey, GINT_TO_POINTER(on ? 1 : 0));
  if (!g_object_get_data(G_OBJECT(w), "vm-realize-hooked")) {
    g_object_set_data(G_OBJECT(w), "vm-realize-hooked", GINT_TO_POINTER(1));
    g_signal_connect_after(w, "realize", G_CALLBACK(on_realize), nullptr);
  }
  apply_input_shape(w);
}

namespace {

// A wallpaper window: below the others, on every workspace, out of the task bar and pager, never
// focused, and letting the pointer through. The DESKTOP type hint is set by the caller (before realize).
void set_desktop_level_hints(GtkWindow* win) {
  gtk_window_set_keep_below(win, TRUE);
  gtk_window_stick(win);
  gtk_window_set_skip_taskbar_hint(win, TRUE);
  gtk_window_set_skip_pager_hint(win, TRUE);
  gtk_window_set_accept_focus(win, FALSE);
  gtk_window_set_focus_on_map(win, FALSE);
  set_click_through(win, true);
}

}  // namespace

GtkWindow* build_window(const WindowSpec& spec, WebKitWebView* view) {
  GtkWindow* win = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(win, spec.title.c_str());
  // The role carries the label so tools and tests can tell the windows apart.
  gtk_window_set_role(win, spec.label.c_str());
  // overlay_titlebar and shadow are left to the window manager: the window keeps its usual title
  // bar (the main page leaves room for floating window buttons only where a desktop has them),
  // and undecorated windows get no frame to cast a shadow.
  gtk_window_set_decorated(win, spec.decorated);

  if (spec.transparent) {
    GdkScreen* screen = gtk_window_get_screen(win);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(win), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(win), TRUE);
  } else {
    paint_dark_until_the_page_does(win);
  }

  const int w = to_px(spec.width), h = to_px(spec.height);
  const bool fixed_frame = !spec.resizable && !spec.fullscreen && !spec.desktop_level;
  if (fixed_frame) {
    // A window that cannot be resized takes its content's requested size.
    gtk_widget_set_size_request(GTK_WIDGET(view), w, h);
    gtk_window_set_resizable(win, FALSE);
  } else {
    gtk_window_set_default_size(win, w, h);
  }
  if (spec.min_width || spec.min_height) {
    GdkGeometry g{};
    g.min_width = spec.min_width ? to_px(*spec.min_width) : 1;
    g.min_height = spec.min_height ? to_px(*spec.min_height) : 1;
    gtk_window_set_geometry_hints(win, nullptr, &g, GDK_HINT_MIN_SIZE);
  }

  if (spec.centered) {
    gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  } else if (spec.x && spec.y) {
    gtk_window_move(win, static_cast<int>(std::lround(*spec.x)), static_cast<int>(std::lround(*spec.y)));
  }

  if (!spec.focused) gtk_window_set_focus_on_map(win, FALSE);
  if (spec.always_on_top) gtk_window_set_keep_above(win, TRUE);
  if (spec.skip_taskbar) {
    gtk_window_set_skip_taskbar_hint(win, TRUE);
    gtk_window_set_skip_pager_hint(win, TRUE);
  }
  if (spec.desktop_level) {
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_DESKTOP);
    set_desktop_level_hints(win);
  }
  if (spec.ignore_mouse) set_click_through(win, true);

  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  gtk_widget_show(GTK_WIDGET(view));
  return win;
}

void pin_window_to_desktop(GtkWindow* win) {
  GtkWidget* w = GTK_WIDGET(win);
  const bool was_visible = gtk_widget_get_visible(w);
  if (gtk_window_get_type_hint(win) != GDK_WINDOW_TYPE_HINT_DESKTOP) {
    if (gtk_widget_get_realized(w)) {
      gtk_widget_hide(w);
      gtk_widget_unrealize(w);
    }
    gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_DESKTOP);
  }
  gtk_window_set_keep_above(win, FALSE);
  set_desktop_level_hints(win);
  if (was_visible && !gtk_widget_get_visible(w)) gtk_widget_show(w);
}

void fullscreen_on_own_monitor(GtkWindow* win, bool on) {
  if (!on) {
    gtk_window_unfullscreen(win);
    return;
  }
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(win));
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(win, &x, &y);
  gtk_window_get_size(win, &w, &h);
  int n = monitor_number_at(display, x, y);
  if (n < 0) n = monitor_number_at(display, x + w / 2, y + h / 2);
  if (n >= 0)
    gtk_window_fullscreen_on_monitor(win, gtk_window_get_screen(win), n);
  else
    gtk_window_fullscreen(win);
}

}  // namespace vm::gtk
