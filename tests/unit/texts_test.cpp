/*
 * Fixes how the interface language is chosen, how texts are looked up and how the notification
 * switch acts. Texts keep their placeholders, such as {n}, until a separate replace_all call fills
 * them in.
 */
#include "core/texts.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace vm::test {
namespace {

// An exact "ko" or "en" setting beats the system; with other settings the system decides, so "de"
// on a "ko" system gives "ko". Case counts in the setting but not in the system value: "KO" on an
// "en" system gives "en", while "KO-kr" counts as Korean.
TEST(Texts, UiLang) {
  struct Case {
    std::string lang;
    std::optional<std::string> system;
    std::string want;
  } cases[] = {
      {"ko", "en-US", "ko"},
      {"en", "ko-KR", "en"},
      {"auto", "ko-KR", "ko"},
      {"auto", "KO-kr", "ko"},
      {"auto", "ko_KR.UTF-8", "ko"},
      {"auto", "ja-JP", "en"},
      {"de", "ko", "ko"},
      {"auto", std::nullopt, "en"},
      {"auto", "", "en"},
      {"auto", "k", "en"},
      {"KO", "en", "en"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui_lang(c.lang, c.system), c.want) << c.lang << "/" << c.system.value_or("-");
}

TEST(Texts, Tr) {
  EXPECT_EQ(tr("en", "quit"), "Quit");
  EXPECT_EQ(tr("ko", "quit"), "종료");
  EXPECT_EQ(tr("ko-KR", "stop"), "끝내기");
  // A key without a text comes back as itself.
  EXPECT_EQ(tr("en", "clock"), "clock");
  EXPECT_EQ(replace_all(tr("ko", "timer"), "{n}", "25"), "타이머 25분");
  EXPECT_EQ(replace_all(tr("en", "update_ready"), "{v}", "1.2.0"),
            "Version 1.2.0 is available. Install it from the tray menu or settings");
}

TEST_F(CoreTest, NotificationsFollowTheSwitch) {
  show_notification(app(), desktop_, "Velmora", "Time's up");
  app().settings.with([](Settings& s) { s.general.notify = false; });
  show_notification(app(), desktop_, "Velmora", "hidden");
  ASSERT_EQ(shell_.notifications().size(), 1u);
  EXPECT_EQ(shell_.notifications()[0].second, "Time's up");
}

}  // namespace
}  // namespace vm::test
