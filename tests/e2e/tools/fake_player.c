/* A media player on the session bus for tests and benchmarks: owns org.mpris.MediaPlayer2.NAME and
 * answers the Identity, PlaybackStatus and Metadata properties. Every property request is logged.
 *   fake_player [--hang | --late SECONDS] [--log FILE] [--identity TEXT] NAME STATUS [TITLE [ARTIST...]]
 * STATUS is Playing, Paused or Stopped; a TITLE of "-" leaves the title out of the metadata. With
 * --hang the player never answers; with --late it answers each request SECONDS after it came. It
 * prints "ready" once it owns its name and runs until killed. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* xml =
    "<node>"
    " <interface name='org.mpris.MediaPlayer2'><property name='Identity' type='s' access='read'/></interface>"
    " <interface name='org.mpris.MediaPlayer2.Player'>"
    "  <property name='PlaybackStatus' type='s' access='read'/>"
    "  <property name='Metadata' type='a{sv}' access='read'/>"
    " </interface>"
    "</node>";

static gboolean hang = FALSE;
static guint late_s = 0;
static const char* log_path = NULL;
static const char* identity = NULL;
static const char* status = NULL;
static const char* title = NULL;
static char** artists = NULL;
static GPtrArray* held = NULL; /* calls never answered */

static void log_call(const char* iface, const char* prop) {
  if (!log_path) return;
  FILE* f = fopen(log_path, "a");
  if (!f) return;
  fprintf(f, "Get\t%s\t%s\n", iface, prop);
  fclose(f);
}

static GVariant* metadata(void) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "mpris:trackid",
                        g_variant_new_object_path("/org/mpris/MediaPlayer2/Track/1"));
  if (title && strcmp(title, "-") != 0)
    g_variant_builder_add(&b, "{sv}", "xesam:title", g_variant_new_string(title));
  if (artists)
    g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_new_strv((const char* const*)artists, -1));
  return g_variant_builder_end(&b);
}

static void answer(GDBusMethodInvocation* inv, const char* prop);
static gboolean answer_late(gpointer data);

/* Property requests arrive here because the interfaces have no get_property handler. */
static void on_call(GDBusConnection* c, const char* sender, const char* path, const char* iface,
                    const char* method, GVariant* params, GDBusMethodInvocation* inv, gpointer data) {
  (void)c, (void)sender, (void)path, (void)data;
  const char* want_iface = "";
  const char* prop = "";
  if (strcmp(iface, "org.freedesktop.DBus.Properties") == 0 && strcmp(method, "Get") == 0)
    g_variant_get(params, "(&s&s)", &want_iface, &prop);
  log_call(want_iface, prop);
  if (hang) {
    g_ptr_array_add(held, g_object_ref(inv));
    return;
  }
  if (late_s) {
    g_object_set_data_full(G_OBJECT(inv), "prop", g_strdup(prop), g_free);
    g_timeout_add_seconds(late_s, answer_late, g_object_ref(inv));
    return;
  }
  answer(inv, prop);
}

static void answer(GDBusMethodInvocation* inv, const char* prop) {
  GVariant* v = NULL;
  if (strcmp(prop, "Identity") == 0)
    v = g_variant_new_string(identity);
  else if (strcmp(prop, "PlaybackStatus") == 0)
    v = g_variant_new_string(status);
  else if (strcmp(prop, "Metadata") == 0)
    v = metadata();
  if (!v) {
    g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.InvalidArgs",
                                               "no such property");
    return;
  }
  g_dbus_method_invocation_return_value(inv, g_variant_new("(v)", v));
}

static gboolean answer_late(gpointer data) {
  GDBusMethodInvocation* inv = data;
  answer(inv, g_object_get_data(G_OBJECT(inv), "prop"));
  g_object_unref(inv);
  return G_SOURCE_REMOVE;
}

static const GDBusInterfaceVTable vtable = {on_call, NULL, NULL, {0}};

static void on_bus(GDBusConnection* c, const char* name, gpointer data) {
  (void)name;
  GDBusNodeInfo* info = (GDBusNodeInfo*)data;
  for (int i = 0; info->interfaces[i]; ++i)
    g_dbus_connection_register_object(c, "/org/mpris/MediaPlayer2", info->interfaces[i], &vtable, NULL, NULL,
                                      NULL);
}

static void on_name(GDBusConnection* c, const char* name, gpointer data) {
  (void)c, (void)name, (void)data;
  printf("ready\n");
  fflush(stdout);
}

static void on_lost(GDBusConnection* c, const char* name, gpointer data) {
  (void)c, (void)data;
  fprintf(stderr, "fake_player: cannot own %s\n", name);
  exit(1);
}

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
    if (strcmp(argv[i], "--hang") == 0)
      hang = TRUE;
    else if (strcmp(argv[i], "--late") == 0 && i + 1 < argc)
      late_s = (guint)atoi(argv[++i]);
    else if (strcmp(argv[i], "--log") == 0 && i + 1 < argc)
      log_path = argv[++i];
    else if (strcmp(argv[i], "--identity") == 0 && i + 1 < argc)
      identity = argv[++i];
  }
  if (argc - i < 2) {
    fprintf(stderr,
            "usage: fake_player [--hang | --late SECONDS] [--log FILE] [--identity TEXT] NAME STATUS [TITLE "
            "[ARTIST...]]\n");
    return 2;
  }
  char* bus_name = g_strconcat("org.mpris.MediaPlayer2.", argv[i], NULL);
  if (!identity) identity = argv[i];
  status = argv[i + 1];
  if (argc - i > 2) title = argv[i + 2];
  if (argc - i > 3) artists = argv + i + 3; /* argv ends with NULL */
  held = g_ptr_array_new();
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, NULL);
  g_bus_own_name(G_BUS_TYPE_SESSION, bus_name, G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, on_lost, info,
                 NULL);
  g_main_loop_run(g_main_loop_new(NULL, FALSE));
  return 0;
}
