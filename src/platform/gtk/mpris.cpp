#include "platform/gtk/mpris.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace vm::gtk {

namespace {

constexpr std::string_view kPrefix = "org.mpris.MediaPlayer2.";
constexpr std::string_view kSpotify = "org.mpris.MediaPlayer2.spotify";

struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

using Clock = std::chrono::steady_clock;

// The time left until `deadline` as a call timeout: at least 1 ms, since 0 or less would mean the
// bus's own default of 25 s.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 1, std::numeric_limits<int>::max()));
}

// Property requests of one pass, all in flight at once. Their replies arrive on a main context of
// the calling thread's own, so the pass neither needs nor disturbs the main loop; each request times
// out at the pass's deadline, so `wait` returns by then at the latest.
class Requests {
 public:
  Requests(GDBusConnection* bus, Clock::time_point deadline)
      : bus_(bus), deadline_(deadline), context_(g_main_context_new()) {
    g_main_context_push_thread_default(context_);
  }
  ~Requests() {
    wait();
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  Requests(const Requests&) = delete;
  Requests& operator=(const Requests&) = delete;

  // Asks `name` for a property; `*out` holds it once `wait` returned, or stays empty when the player
  // failed or did not answer in time. `out` must outlive the next `wait`.
  void get(const std::string& name, const char* iface, const char* prop, VariantPtr* out) {
    ++pending_;
    g_dbus_connection_call(bus_, name.c_str(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                           "Get", g_variant_new("(ss)", iface, prop), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, ms_left(deadline_), nullptr, &Requests::done,
                           new Reply{this, out});
  }
  // Until every request has its reply or its timeout.
  void wait() {
    while (pending_ > 0) g_main_context_iteration(context_, TRUE);
  }

 private:
  struct Reply {
    Requests* owner;
    VariantPtr* out;
  };
  static void done(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
    GError* err = nullptr;
    VariantPtr value(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &err));
    if (err) g_error_free(err);
    if (value) {
      GVariant* inner = nullptr;
      g_variant_get(value.get(), "(v)", &inner);
      reply->out->reset(inner);
    }
    --reply->owner->pending_;
  }

  GDBusConnection* bus_;
  Clock::time_point deadline_;
  GMainContext* context_;
  int pending_ = 0;
};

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

// What one player answered.
struct Answer {
  VariantPtr status, metadata, identity;
};

std::optional<PlayingTrack> track_of(const std::string& name, const Answer& a) {
  if (string_of(a.status.get()) != "Playing") return std::nullopt;
  if (!a.metadata || !g_variant_is_of_type(a.metadata.get(), G_VARIANT_TYPE_VARDICT)) return std::nullopt;
  const VariantPtr title(g_variant_lookup_value(a.metadata.get(), "xesam:title", nullptr));
  PlayingTrack track;
  track.title = string_of(title.get());
  if (track.title.empty()) return std::nullopt;
  const VariantPtr artist(g_variant_lookup_value(a.metadata.get(), "xesam:artist", nullptr));
  track.artist = artists_of(artist.get());
  track.app = string_of(a.identity.get());
  if (track.app.empty()) track.app = name.substr(kPrefix.size());
  return track;
}

// The owned names on the bus (not the activatable ones), so no player is started by asking.
std::vector<std::string> owned_names(GDBusConnection* bus, Clock::time_point deadline) {
  GError* err = nullptr;
  const VariantPtr reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr,
      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, ms_left(deadline), nullptr, &err));
  if (err) g_error_free(err);
  std::vector<std::string> names;
  if (!reply) return names;
  GVariantIter* iter = nullptr;
  const char* name = nullptr;
  g_variant_get(reply.get(), "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
  g_variant_iter_free(iter);
  return names;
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

std::optional<PlayingTrack> mpris_now_playing(GDBusConnection* bus, std::chrono::milliseconds deadline) {
  if (!bus) return std::nullopt;
  const Clock::time_point until = Clock::now() + deadline;
  const std::vector<std::string> players = mpris_players(owned_names(bus, until));
  if (players.empty()) return std::nullopt;
  std::vector<Answer> answers(players.size());
  Requests requests(bus, until);
  // Everything from every player at once, so that one wait covers the whole pass: asking for the
  // tracks only after the statuses would leave nothing of the deadline when a player never answers.
  for (std::size_t i = 0; i < players.size(); ++i) {
    requests.get(players[i], "org.mpris.MediaPlayer2.Player", "PlaybackStatus", &answers[i].status);
    requests.get(players[i], "org.mpris.MediaPlayer2.Player", "Metadata", &answers[i].metadata);
    requests.get(players[i], "org.mpris.MediaPlayer2", "Identity", &answers[i].identity);
  }
  requests.wait();
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (auto track = track_of(players[i], answers[i])) return track;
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
