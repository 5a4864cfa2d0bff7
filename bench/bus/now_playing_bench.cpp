// One now-playing pass over a private session bus with three players on it: one paused, one without
// a title, and the playing one last in name order, so the pass asks all three.
#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include "fake_players.h"
#include "platform/gtk/mpris.h"

namespace {

void BM_NowPlayingPass(benchmark::State& state) {
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);
  GDBusConnection* conn = g_dbus_connection_new_for_address_sync(
      g_test_dbus_get_bus_address(bus),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  {
    vm::test::Players players({{{"spotify", "Paused", "Song"}},
                               {{"aaa", "Playing", "-", "Nobody"}},
                               {{"bbb", "Playing", "Track", "Artist 1", "Artist 2"}}});
    if (!conn || !players.ok()) state.SkipWithError("the test bus or the players did not start");
    for (auto _ : state) {
      if (!conn) break;
      auto track = vm::gtk::mpris_now_playing(conn);
      if (!track) state.SkipWithError("no track found");
      benchmark::DoNotOptimize(track);
    }
  }
  if (conn) g_object_unref(conn);
  g_test_dbus_down(bus);
  g_object_unref(bus);
}
BENCHMARK(BM_NowPlayingPass)->Unit(benchmark::kMillisecond);

}  // namespace
