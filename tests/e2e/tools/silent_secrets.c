/* A Secret Service that never answers: owns org.freedesktop.secrets on the session bus, takes every
 * call made to it and never replies, so a client waits until its own time-out (25 s for D-Bus) or
 * until it gives up. Each call is appended to LOG as "MEMBER<TAB>PATH" when it arrives, so a test
 * knows a client is waiting. Prints "ready" once it owns the name, and runs until killed.
 *   silent_secrets LOG */
#include <gio/gio.h>
#include <stdio.h>

static const char* log_path;

/* Runs on GDBus's worker thread for every message this connection receives. */
static GDBusMessage* swallow_calls(GDBusConnection* c, GDBusMessage* msg, gboolean incoming, gpointer data) {
  (void)c, (void)data;
  if (!incoming || g_dbus_message_get_message_type(msg) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return msg;
  FILE* f = fopen(log_path, "a");
  if (f) {
    fprintf(f, "%s\t%s\n", g_dbus_message_get_member(msg), g_dbus_message_get_path(msg));
    fclose(f);
  }
  g_object_unref(msg); /* dropped: no reply, no error, ever */
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: silent_secrets LOG\n");
    return 2;
  }
  log_path = argv[1];
  GError* err = NULL;
  GDBusConnection* c = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &err);
  if (!c) {
    fprintf(stderr, "silent_secrets: no session bus: %s\n", err->message);
    return 1;
  }
  g_dbus_connection_add_filter(c, swallow_calls, NULL, NULL); /* before the name: no call gets through */
  GVariant* r = g_dbus_connection_call_sync(
      c, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, NULL, &err);
  guint32 got = 0;
  if (r) g_variant_get(r, "(u)", &got);
  if (got != 1 /* the primary owner */) {
    fprintf(stderr, "silent_secrets: cannot own org.freedesktop.secrets\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
