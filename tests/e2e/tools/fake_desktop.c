/* A stand-in for the desktop's notification and screen-saver services on a private test bus.
 * Every call is appended to the log file given as the first argument, one line each:
 *   notify <TAB> summary <TAB> body
 *   inhibit <TAB> application <TAB> reason <TAB> cookie
 *   uninhibit <TAB> cookie
 *   released <TAB> cookie          (the inhibiting client left the bus without un-inhibiting)
 * Prints "ready" on standard output once both names are owned. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

static FILE* logf_;
/* Notification ids and inhibition cookies share this counter: a Notify that gets 1 makes the next
   Inhibit get 2. It starts at 1 because 0 is not a valid notification id. */
static guint next_cookie = 1;
static GHashTable* cookies; /* cookie -> sender */
static int owned;

/* The order of the interfaces matters: on_bus takes them by index, notifications first and screen
   saver second. */
static const char* kXml =
    "<node>"
    " <interface name='org.freedesktop.Notifications'>"
    "  <method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "   <arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "   <arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "   <arg type='u' direction='out'/></method>"
    "  <method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "  <method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "   <arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "  <method name='CloseNotification'><arg type='u' direction='in'/></method>"
    " </interface>"
    " <interface name='org.freedesktop.ScreenSaver'>"
    "  <method name='Inhibit'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "   <arg type='u' direction='out'/></method>"
    "  <method name='UnInhibit'><arg type='u' direction='in'/></method>"
    " </interface>"
    "</node>";

/* Flushed after every line, so a test can read the call while this process is still running. */
static void log_line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(logf_, fmt, ap);
  va_end(ap);
  fputc('\n', logf_);
  fflush(logf_);
}

/* Handles the calls of both objects and tells them apart by interface. Each branch must complete
   the invocation, or the caller would wait for its time-out. */
static void on_call(GDBusConnection* c, const gchar* sender, const gchar* path, const gchar* iface,
                    const gchar* method, GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
  (void)c;
  (void)path;
  (void)data;
  if (g_strcmp0(iface, "org.freedesktop.Notifications") == 0) {
    if (g_strcmp0(method, "Notify") == 0) {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      /* The & strings point into params and are not freed here; the NULLs skip the actions, hints
         and expiry time. */
      g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, NULL, NULL,
                    NULL);
      log_line("notify\t%s\t%s", summary, body);
      /* The id to replace is not looked at, so an update of an earlier notification gets a new id
         too. */
      g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", next_cookie++));
    } else if (g_strcmp0(method, "GetCapabilities") == 0) {
      const gchar* caps[] = {"body", "body-markup", NULL};
      g_dbus_method_invocation_return_value(inv, g_variant_new("(^as)", caps));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
      g_dbus_method_invocation_return_value(inv, g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
    } else {
      /* CloseNotification ends here; NULL sends an empty reply. */
      g_dbus_method_invocation_return_value(inv, NULL);
    }
    return;
  }
  if (g_strcmp0(method, "Inhibit") == 0) {
    const gchar *app, *reason;
    g_variant_get(params, "(&s&s)", &app, &reason);
    guint cookie = next_cookie++;
    /* The table keeps its own copy of the sender, the unique bus name that on_name_owner_changed
       compares later. */
    g_hash_table_insert(cookies, GUINT_TO_POINTER(cookie), g_strdup(sender));
    /* Logged before the reply, so the line is in the file by the time the client has its cookie. */
    log_line("inhibit\t%s\t%s\t%u", app, reason, cookie);
    g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", cookie));
  } else {
    /* GDBus passes on only methods declared in kXml, so this is UnInhibit. An unknown cookie
       removes nothing but is still logged and answered. */
    guint32 cookie;
    g_variant_get(params, "(u)", &cookie);
    g_hash_table_remove(cookies, GUINT_TO_POINTER(cookie));
    log_line("uninhibit\t%u", cookie);
    g_dbus_method_invocation_return_value(inv, NULL);
  }
}

/* A client that leaves the bus loses its inhibitions, as the real services do. */
static void on_name_owner_changed(GDBusConnection* c, const gchar* s, const gchar* p, const gchar* i,
                                  const gchar* sig, GVariant* params, gpointer data) {
  (void)c;
  (void)s;
  (void)p;
  (void)i;
  (void)sig;
  (void)data;
  const gchar *name, *old_owner, *new_owner;
  g_variant_get(params, "(&s&s&s)", &name, &old_owner, &new_owner);
  /* An empty new owner means the name has gone. Only unique names, such as ":1.42", are of
     interest, because those are what the table holds as senders. */
  if (*new_owner || name[0] != ':') return;
  GHashTableIter it;
  gpointer key, value;
  g_hash_table_iter_init(&it, cookies);
  /* One client may hold several cookies, so the walk goes on after a match. Entries are removed
     through the iterator, since changing the table any other way would invalidate it; the cookie
     is logged first. */
  while (g_hash_table_iter_next(&it, &key, &value)) {
    if (g_strcmp0(value, name) == 0) {
      log_line("released\t%u", GPOINTER_TO_UINT(key));
      g_hash_table_iter_remove(&it);
    }
  }
}

static const GDBusInterfaceVTable kVtable = {on_call, NULL, NULL, {0}};

static void on_acquired(GDBusConnection* c, const gchar* name, gpointer data) {
  (void)c;
  (void)name;
  (void)data;
  /* Runs once for each of the two names, in whichever order they are acquired; the second run
     reports readiness. */
  if (++owned == 2) {
    printf("ready\n");
    fflush(stdout);
  }
}

/* GDBus calls this once the connection is up but before it requests the notification name.
   Registering the objects and the signal here means a client that finds either name also finds its
   object. */
static void on_bus(GDBusConnection* c, const gchar* name, gpointer data) {
  (void)name;
  (void)data;
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, NULL);
  g_dbus_connection_register_object(c, "/org/freedesktop/Notifications", info->interfaces[0], &kVtable, NULL,
                                    NULL, NULL);
  g_dbus_connection_register_object(c, "/org/freedesktop/ScreenSaver", info->interfaces[1], &kVtable, NULL,
                                    NULL, NULL);
  /* No filter on the name argument, so changes for every bus name arrive and the handler sorts
     them out. */
  g_dbus_connection_signal_subscribe(c, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                     "/org/freedesktop/DBus", NULL, G_DBUS_SIGNAL_FLAGS_NONE,
                                     on_name_owner_changed, NULL, NULL);
  /* Requested on the same connection, so both services share one table and one counter. */
  g_bus_own_name_on_connection(c, "org.freedesktop.ScreenSaver", G_BUS_NAME_OWNER_FLAGS_NONE, on_acquired,
                               NULL, NULL, NULL);
}

int main(int argc, char** argv) {
  /* Opened for appending, so lines from an earlier run stay in the file. */
  if (argc < 2 || !(logf_ = fopen(argv[1], "a"))) {
    fprintf(stderr, "usage: fake_desktop LOGFILE\n");
    return 2;
  }
  /* Cookies are stored in the key pointers themselves and need no freeing; the sender copies are
     freed when their entry is removed. */
  cookies = g_hash_table_new_full(g_direct_hash, g_direct_equal, NULL, g_free);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus,
                 on_acquired, NULL, NULL, NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
