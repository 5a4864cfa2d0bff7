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

// Outside texts leave the sampler cut to 512 whole characters of well-formed UTF-8, the same for the
// title, the artist and the player's name.
TEST(MediaWatcher, CutsLongTexts) {
  const std::string clock = "\xF0\x9F\x95\x90";  // U+1F550, four bytes
  const std::string fffd = "\xEF\xBF\xBD";
  auto times = [](const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string text, want;
  } cases[] = {
      {"short text stays", "Song", "Song"},
      {"exactly 512 stays", std::string(512, 'x'), std::string(512, 'x')},
      {"200,000 characters", std::string(200000, 'x'), std::string(512, 'x')},
      {"characters, not bytes", times("\xC3\xA9", 600), times("\xC3\xA9", 512)},
      {"a character across the limit is kept whole", std::string(511, 'a') + clock + "b",
       std::string(511, 'a') + clock},
      {"a sequence cut short at the end", std::string(511, 'a') + "\xF0\x9F\x95",
       std::string(511, 'a') + fffd},
      {"ill-formed bytes count as one character each", times("\xFF", 600), times(fffd, 512)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Watch t;
    t.play(track(c.text, c.text, c.text));
    ASSERT_TRUE(t.watcher.pass());
    const auto now = nlohmann::json::parse(t.sent.back())["now"];
    for (const char* key : {"title", "artist", "app"}) {
      const auto got = now[key].get<std::string>();
      EXPECT_EQ(got.size(), c.want.size()) << key;  // bytes, so a failure does not print 200 kB
      EXPECT_TRUE(got == c.want) << key;
    }
    // The same long track again is the same track: nothing is resent.
    EXPECT_FALSE(t.watcher.pass());
  }
}

// A clock page that asks for its face makes the running application's watcher send what plays again,
// so the new page shows it; other commands leave it be.
using MediaCore = CoreTest;
TEST_F(MediaCore, FaceHelloMakesTheWatcherSendTheTrackAgain) {
  Watch t;
  t.play(track("A"));
  register_core_commands(app(), desk_, std::shared_ptr<MediaWatcher>(std::shared_ptr<void>(), &t.watcher));
  ASSERT_TRUE(t.watcher.pass());
  (void)call("get_all");
  EXPECT_FALSE(t.watcher.pass());
  (void)call("face_hello", "{}", "clock-m0");
  EXPECT_TRUE(t.watcher.pass());
}

}  // namespace
}  // namespace vm::test
