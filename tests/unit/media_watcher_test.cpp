// The now-playing sampler's passes: when it asks, when it sends, and what the page receives.
#include "sysinfo/media_watcher.h"

#include <gtest/gtest.h>

#include "base/json_emit.h"
#include "core_fixture.h"

namespace vm::test {
namespace {

PlayingTrack track(std::string title, std::string artist = "A", std::string app = "spotify") {
  return PlayingTrack{std::move(title), std::move(artist), std::move(app)};
}

struct Watch {
  Widgets w;
  bool desk = true;
  // What the players answer: the track, when `plays`.
  bool plays = false;
  PlayingTrack playing;
  int asked = 0;
  std::vector<std::string> sent;
  MediaWatcher watcher{
      [this] {
        ++asked;
        return plays ? std::optional<PlayingTrack>(playing) : std::nullopt;
      },
      SamplerLinks{[this] { return w; }, [this] { return desk; },
                   [this](const nlohmann::json& p) { sent.push_back(json_text(p)); }, nullptr}};
  Watch() { w.media = true; }
  void play(const std::optional<PlayingTrack>& t) {
    plays = t.has_value();
    if (t) playing = *t;
  }
};

TEST(MediaWatcher, SendsOnChangeOnly) {
  Watch t;
  struct Step {
    const char* what;
    std::optional<PlayingTrack> playing;
    bool sends;
  } steps[] = {
      {"the first pass sends, also when nothing plays", std::nullopt, true},
      {"nothing again", std::nullopt, false},
      {"track A", track("A"), true},
      {"track A again", track("A"), false},
      {"another artist", track("A", "B"), true},
      {"another player", track("A", "B", "vlc"), true},
      {"stopped", std::nullopt, true},
  };
  for (const auto& s : steps) {
    t.play(s.playing);
    const auto before = t.sent.size();
    EXPECT_EQ(t.watcher.pass(), s.sends) << s.what;
    EXPECT_EQ(t.sent.size(), before + (s.sends ? 1 : 0)) << s.what;
  }
  EXPECT_EQ(t.sent.front(), R"({"now":null,"t":"media"})");
}

TEST(MediaWatcher, NewPagesAndPausesGetTheTrackAgain) {
  Watch t;
  t.play(track("A"));
  EXPECT_TRUE(t.watcher.pass());
  EXPECT_FALSE(t.watcher.pass());

  // Widget off, then no desk window: the players are not asked, nothing is sent.
  t.w.media = false;
  EXPECT_FALSE(t.watcher.pass());
  t.w.media = true;
  t.desk = false;
  EXPECT_FALSE(t.watcher.pass());
  EXPECT_EQ(t.asked, 2);
  // After the pause the same track is sent again, for the window that opened meanwhile.
  t.desk = true;
  EXPECT_TRUE(t.watcher.pass());
  EXPECT_FALSE(t.watcher.pass());
  // A page that just loaded gets it too.
  t.watcher.forget();
  EXPECT_TRUE(t.watcher.pass());
  EXPECT_EQ(t.sent.size(), 3u);
}

TEST(MediaWatcher, OutsideTextIsData) {
  PlayingTrack t = track("Song <b>&\"\t</script>\xff\xfe", "A1, A2", "spotify");
  EXPECT_EQ(json_text(media_sample_to_value(t)),
            "{\"now\":{\"app\":\"spotify\",\"artist\":\"A1, A2\",\"playing\":true,"
            "\"title\":\"Song <b>&\\\"\\t</script>\xEF\xBF\xBD\xEF\xBF\xBD\"},\"t\":\"media\"}");
}

// A clock page that asks for its face makes the running application's watcher forget its last sample.
using MediaCore = CoreTest;
TEST_F(MediaCore, FaceHelloReachesTheWatcher) {
  int forgot = 0;
  app().up.desk_page_ready = [&](App&) { ++forgot; };
  (void)call("face_hello", "{}", "clock-m0");
  (void)call("get_all");
  EXPECT_EQ(forgot, 1);
}

}  // namespace
}  // namespace vm::test
