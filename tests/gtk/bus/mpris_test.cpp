// Now playing over a private session bus (GTestDBus) with fake players (tests/e2e/tools/fake_player.c)
// on it: which player answers, what it answers, a player that never answers, and that asking never
// starts a player.
#include "platform/gtk/mpris.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_players.h"

namespace {

namespace fs = std::filesystem;
using vm::test::Player;

class Mpris : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    services_ = fs::path(g_get_tmp_dir()) / ("vm-mpris-" + std::to_string(getpid()));
    fs::create_directories(services_);
    // An activatable player: asking the bus must never start it.
    marker_ = services_ / "started";
    std::ofstream(services_ / "org.mpris.MediaPlayer2.activatable.service")
        << "[D-BUS Service]\nName=org.mpris.MediaPlayer2.activatable\nExec=/bin/sh -c 'touch "
        << marker_.string() << "; exec " << VM_FAKE_PLAYER << " activatable Playing Woken'\n";
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_add_service_dir(bus_, services_.c_str());
    g_test_dbus_up(bus_);
    conn_ = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
  }
  static void TearDownTestSuite() {
    if (conn_) g_object_unref(conn_);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    fs::remove_all(services_);
  }
  static inline GTestDBus* bus_ = nullptr;
  static inline GDBusConnection* conn_ = nullptr;
  static inline fs::path services_, marker_;
};

TEST(MprisOrder, SpotifyFirstThenByName) {
  EXPECT_EQ(vm::gtk::mpris_players({"org.mpris.MediaPlayer2.vlc", "org.freedesktop.Notifications", ":1.42",
                                    "org.mpris.MediaPlayer2.spotify", "org.mpris.MediaPlayer2.amarok",
                                    "org.mpris.MediaPlayer2.", "org.mpris.MediaPlayer2.spotifyd"}),
            (std::vector<std::string>{"org.mpris.MediaPlayer2.spotify", "org.mpris.MediaPlayer2.amarok",
                                      "org.mpris.MediaPlayer2.spotifyd", "org.mpris.MediaPlayer2.vlc"}));
}

TEST_F(Mpris, FirstPlayingPlayerAnswers) {
  ASSERT_TRUE(conn_);
  struct Case {
    const char* what;
    std::vector<Player> players;
    std::optional<vm::PlayingTrack> want;
  } cases[] = {
      {"nobody plays", {}, std::nullopt},
      {"both play: spotify wins over a name that sorts first",
       {{{"amarok", "Playing", "Other"}},
        {{"--identity", "Spotify", "spotify", "Playing", "Song", "A1", "A2"}}},
       vm::PlayingTrack{"Song", "A1, A2", "Spotify"}},
      {"spotify paused: the next player by name",
       {{{"spotify", "Paused", "Song"}}, {{"zzz", "Playing", "Last"}}, {{"mmm", "Playing", "Middle"}}},
       vm::PlayingTrack{"Middle", "", "mmm"}},
      {"paused and stopped players give nothing",
       {{{"spotify", "Paused", "Song"}}, {{"vlc", "Stopped", "Film"}}},
       std::nullopt},
      {"a playing track without a title is skipped",
       {{{"aaa", "Playing", "-", "Nobody"}}, {{"bbb", "Playing", "Song <b>&\"\t", "Band"}}},
       vm::PlayingTrack{"Song <b>&\"\t", "Band", "bbb"}},
      {"a player that answers late, after one that never answers, still counts",
       {{{"--hang", "aaa", "Playing", "Stuck"}}, {{"--delay", "150", "bbb", "Playing", "Late", "Band"}}},
       vm::PlayingTrack{"Late", "Band", "bbb"}},
      {"a player that never answers is passed over",
       {{{"--hang", "aaa", "Playing", "Stuck"}}, {{"bbb", "Playing", "Free"}}},
       vm::PlayingTrack{"Free", "", "bbb"}},
      // Within the bus's own default (25 s) it would be taken: the pass waits only its own timeout.
      {"a player that answers after 20 s is passed over",
       {{{"--delay", "20000", "aaa", "Playing", "Stuck"}}, {{"bbb", "Playing", "Free"}}},
       vm::PlayingTrack{"Free", "", "bbb"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vm::test::Players running(c.players);
    ASSERT_TRUE(running.ok());
    EXPECT_EQ(vm::gtk::mpris_now_playing(conn_, std::chrono::milliseconds(1000)), c.want);
  }
  EXPECT_FALSE(fs::exists(marker_)) << "asking started an activatable player";
}

// Players that never answer cost the pass its one deadline, not a timeout each: with forty of them
// ahead of the playing one, the pass ends after about a second. Asked one after another, each with
// a short timeout of its own, it would take twenty seconds or more; the limit below is far from both.
TEST_F(Mpris, SilentPlayersShareOneDeadline) {
  ASSERT_TRUE(conn_);
  std::vector<Player> players;
  for (int i = 0; i < 40; ++i)
    players.push_back({{"--hang", "silent" + std::to_string(100 + i), "Playing", "Stuck"}});
  players.push_back({{"zzz", "Playing", "Heard", "Band"}});
  players.push_back({{"--hang", "spotify", "Playing", "Stuck"}});
  vm::test::Players running(players);
  ASSERT_TRUE(running.ok());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(vm::gtk::mpris_now_playing(conn_, std::chrono::milliseconds(1000)),
            (vm::PlayingTrack{"Heard", "Band", "zzz"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

}  // namespace
