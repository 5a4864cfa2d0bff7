#include "platform/gtk/mpris.h"

#include <algorithm>
#include <memory>

namespace vm::gtk {

namespace {

constexpr std::string_view kPrefix = "org.mpris.MediaPlayer2.";
constexpr std::string_view kSpotify = "org.mpris.MediaPlayer2.spotify";

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

VariantPtr call(GDBusConnection* bus, const char* dest, const char* path, const char* iface,
                const char* method, GVariant* args, const GVariantType* reply, int timeout_ms) {
  GError* err = nullptr;
  GVariant* v = g_dbus_connection_call_sync(bus, dest, path, iface, method, args, reply,
                                            G_DBUS_CALL_FLAGS_NO_AUTO_START, timeout_ms, nullptr, &err);
  if (err) g_error_free(err);
  return VariantPtr(v);
}

// One property of a player; none when the call fails or times out.
VariantPtr property(GDBusConnection* bus, const std::string& name, const char* iface, const char* prop,
                    int timeout_ms) {
  VariantPtr reply = call(bus, name.c_str(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                          "Get", g_variant_new("(ss)", iface, prop), G_VARIANT_TYPE("(v)"), timeout_ms);
  if (!reply) return nullptr;
  GVariant* inner = nullptr;
  g_variant_get(reply.get(), "(v)", &inner);
  return VariantPtr(inner);
}

std::string string_of(GVariant* v) {
  if (!v || !g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) return {};
  return g_variant_get_string(v, nullptr);
}

// xesam:artist is a list of names; a player that sends one string is taken as it is.
std::string artists_of(GVariant* v) {
  if (!v) return {};
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) return g_variant_get_string(v, nullptr);
  if (!g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) return {};
  std::string out;
  const gsize n = g_variant_n_children(v);
  for (gsize i = 0; i < n; ++i) {
    VariantPtr item(g_variant_get_child_value(v, i));
    if (!out.empty()) out += ", ";
    out += g_variant_get_string(item.get(), nullptr);
  }
  return out;
}

std::optional<PlayingTrack> ask_player(GDBusConnection* bus, const std::string& name, int timeout_ms) {
  const VariantPtr status =
      property(bus, name, "org.mpris.MediaPlayer2.Player", "PlaybackStatus", timeout_ms);
  if (string_of(status.get()) != "Playing") return std::nullopt;
  const VariantPtr meta = property(bus, name, "org.mpris.MediaPlayer2.Player", "Metadata", timeout_ms);
  if (!meta || !g_variant_is_of_type(meta.get(), G_VARIANT_TYPE_VARDICT)) return std::nullopt;
  const VariantPtr title(g_variant_lookup_value(meta.get(), "xesam:title", nullptr));
  PlayingTrack track;
  track.title = string_of(title.get());
  if (track.title.empty()) return std::nullopt;
  const VariantPtr artist(g_variant_lookup_value(meta.get(), "xesam:artist", nullptr));
  track.artist = artists_of(artist.get());
  const VariantPtr identity = property(bus, name, "org.mpris.MediaPlayer2", "Identity", timeout_ms);
  track.app = string_of(identity.get());
  if (track.app.empty()) track.app = name.substr(kPrefix.size());
  return track;
}

}  // namespace

std::vector<std::string> mpris_players(std::vector<std::string> names) {
  std::erase_if(names,
                [](const std::string& n) { return !n.starts_with(kPrefix) || n.size() == kPrefix.size(); });
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool sa = a == kSpotify, sb = b == kSpotify;
    return sa != sb ? sa : a < b;
  });
  return names;
}

std::optional<PlayingTrack> mpris_now_playing(GDBusConnection* bus, int timeout_ms) {
  if (!bus) return std::nullopt;
  // Owned names only (not the activatable ones), so no player is started by asking.
  const VariantPtr reply = call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                "ListNames", nullptr, G_VARIANT_TYPE("(as)"), timeout_ms);
  if (!reply) return std::nullopt;
  std::vector<std::string> names;
  GVariantIter* iter = nullptr;
  const char* name = nullptr;
  g_variant_get(reply.get(), "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
  g_variant_iter_free(iter);
  for (const auto& player : mpris_players(std::move(names))) {
    if (auto track = ask_player(bus, player, timeout_ms)) return track;
  }
  return std::nullopt;
}

std::optional<PlayingTrack> session_now_playing() {
  GError* err = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (err) g_error_free(err);
  if (!bus) return std::nullopt;
  auto track = mpris_now_playing(bus);
  g_object_unref(bus);
  return track;
}

}  // namespace vm::gtk
