#include "platform/gtk/keep_awake_linux.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gio/gio.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(bus, name, path, iface, method, args, G_VARIANT_TYPE("(u)"),
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (!r) {
    g_clear_error(&error);
    return std::nullopt;
  }
  guint32 cookie = 0;
  g_variant_get(r, "(u)", &cookie);
  g_variant_unref(r);
  return cookie;
}

void call_void(GDBusConnection* bus, const char* name, const char* path, const char* iface, const char* method,
               GVariant* args) {
  GError* error = nullptr;
  GVariant* r = g_dbus_connection_call_sync(bus, name, path, iface, method, args, nullptr,
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
  if (r) g_variant_unref(r);
  g_clear_error(&error);
}

void take(Inhibition& in) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  g_clear_error(&error);
  if (bus) {
    if (auto c = call_for_cookie(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                 "org.freedesktop.ScreenSaver", "Inhibit",
                                 g_variant_new("(ss)", "Velmora", "Showing a clock"))) {
      in.via = Inhibition::Via::ScreenSaver;
      in.cookie = *c;
    } else if (auto s = call_for_cookie(bus, "org.gnome.SessionManager", "/org/gnome/SessionManager",
                                        "org.gnome.SessionManager", "Inhibit",
                                        // flags: 4 suspend, 8 idle
                                        g_variant_new("(susu)", "Velmora", 0u, "Showing a clock", 12u))) {
      in.via = Inhibition::Via::Session;
      in.cookie = *s;
    }
    g_object_unref(bus);
  }
  // Suspending the X screen saver does not touch the idle counter, which the idle screen saver reads.
  if ((in.dpy = XOpenDisplay(nullptr))) {
    int ev = 0, err = 0;
    if (XScreenSaverQueryExtension(in.dpy, &ev, &err)) XScreenSaverSuspend(in.dpy, True);
    XFlush(in.dpy);
  }
}

void release(Inhibition& in) {
  if (in.via != Inhibition::Via::Nothing) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    g_clear_error(&error);
    if (bus) {
      if (in.via == Inhibition::Via::ScreenSaver) {
        call_void(bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                  "UnInhibit", g_variant_new("(u)", in.cookie));
      } else {
        call_void(bus, "org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
                  "Uninhibit", g_variant_new("(u)", in.cookie));
      }
      g_object_unref(bus);
    }
  }
  if (in.dpy) {
    XCloseDisplay(in.dpy);  // ends the suspension with the connection
  }
  in = Inhibition{};
}

struct Worker {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<bool> queue;
  bool started = false;
};

Worker& worker() {
  static Worker* w = new Worker;  // lives as long as the detached thread
  return *w;
}

void run_worker() {
  Worker& w = worker();
  Inhibition held;
  bool on = false;
  for (;;) {
    bool want;
    {
      std::unique_lock lk(w.mu);
      w.cv.wait(lk, [&] { return !w.queue.empty(); });
      want = w.queue.front();
      w.queue.pop_front();
    }
    if (want == on) continue;
    if (want) take(held);
    else release(held);
    on = want;
  }
}

}  // namespace

void linux_keep_awake(bool on) {
  Worker& w = worker();
  std::lock_guard lk(w.mu);
  if (!w.started) {
    std::thread(run_worker).detach();
    w.started = true;
  }
  w.queue.push_back(on);
  w.cv.notify_one();
}

}  // namespace vm::gtk
