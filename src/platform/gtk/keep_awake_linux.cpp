/*
 * Each request is queued to one worker, which compares it with the state it already holds and then
 * takes or releases the inhibition. Taking asks the session bus for a cookie, trying a second
 * service if the first gives none, and separately suspends the X screen saver on a private
 * connection. The cookie and that connection stay in one record until the release, which hands the
 * cookie back to the service that issued it and closes the connection.
 */
#include "platform/gtk/keep_awake_linux.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gtk/glib_util.h"
#include "platform/gtk/worker.h"

namespace vm::gtk {

namespace {

constexpr int kCallTimeoutMs = 3000;

struct Inhibition {
  enum class Via { Nothing, ScreenSaver, Session };
  Via via = Via::Nothing;
  std::uint32_t cookie = 0;
  Display* dpy = nullptr;  // private connection holding the X screen saver suspended
};

std::optional<std::uint32_t> call_for_cookie(GDBusConnection* bus, const char* name, const char* path,
                                             const char* iface, const char* method, GVariant* args) {
  GErrorOut error;
  // The call consumes the floating args. A reply of another type than (u) counts as a failure, and
  // so does a service that is not running, since the flag keeps the bus from launching it.
  const GVariantPtr r(g_dbus_connection_call_sync(bus, name, path, iface, method, args, G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                                                  error.out()));
  if (!r) return std::nullopt;
  guint32 cookie = 0;
  g_variant_get(r.get(), "(u)", &cookie);
  return cookie;
}

// Failures are ignored: the caller clears its record whatever the service answers.
void call_void(GDBusConnection* bus, const char* name, const char* path, const char* iface,
               const char* method, GVariant* args) {
  GErrorOut error;
  const GVariantPtr r(g_dbus_connection_call_sync(bus, name, path, iface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                                                  error.out()));
}

void take(Inhibition& in) {
  GErrorOut error;
  if (const GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out())}) {
    if (auto c = call_for_cookie(bus.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                 "org.freedesktop.ScreenSaver", "Inhibit",
                                 g_variant_new("(ss)", "Velmora", "Showing a clock"))) {
      in.via = Inhibition::Via::ScreenSaver;
      in.cookie = *c;
    } else if (auto s = call_for_cookie(bus.get(), "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                        "org.gnome.SessionManager", "Inhibit",
                                        // flags: 4 suspend, 8 idle
                                        g_variant_new("(susu)", "Velmora", 0u, "Showing a clock", 12u))) {
      in.via = Inhibition::Via::Session;
      in.cookie = *s;
    }
  }
  // Suspending the X screen saver does not touch the idle counter, which the idle screen saver reads.
  if ((in.dpy = XOpenDisplay(nullptr))) {
    int ev = 0, err = 0;
    if (XScreenSaverQueryExtension(in.dpy, &ev, &err)) XScreenSaverSuspend(in.dpy, True);
    // No event loop serves this connection, so without the flush the suspend request could sit in
    // the client's buffer.
    XFlush(in.dpy);
  }
}

void release(Inhibition& in) {
  // A cookie means something only to its issuer, so via picks the service. The two spell the
  // method differently, UnInhibit and Uninhibit, and D-Bus names are case-sensitive.
  if (in.via != Inhibition::Via::Nothing) {
    GErrorOut error;
    if (const GObjectPtr<GDBusConnection> bus{g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.out())}) {
      if (in.via == Inhibition::Via::ScreenSaver) {
        call_void(bus.get(), "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                  "org.freedesktop.ScreenSaver", "UnInhibit", g_variant_new("(u)", in.cookie));
      } else {
        call_void(bus.get(), "org.gnome.SessionManager", "/org/gnome/SessionManager",
                  "org.gnome.SessionManager", "Uninhibit", g_variant_new("(u)", in.cookie));
      }
    }
  }
  if (in.dpy) {
    XCloseDisplay(in.dpy);  // ends the suspension with the connection
  }
  in = Inhibition{};
}

// Switches on the worker thread, which alone touches this state.
void switch_to(bool want) {
  static Inhibition held;
  static bool on = false;
  // Repeats must stop here: a second take would overwrite the cookie and display of the first,
  // leaving nothing to release them with. On, on, off thus makes one take and one release.
  if (want == on) return;
  if (want)
    take(held);
  else
    release(held);
  on = want;
}

}  // namespace

void linux_keep_awake(bool on) {
  // Every switch is kept, in order: a dropped one could leave the display inhibited.
  static Worker* w = new Worker(SIZE_MAX);  // lives as long as its detached thread
  (void)w->post([on] { switch_to(on); });
}

}  // namespace vm::gtk
