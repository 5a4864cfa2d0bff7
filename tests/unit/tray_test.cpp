/*
 * Checks the texts and the menu model of the tray as plain values, without a shell or a running
 * tick. The title shows the clock when there is no timer and the timer's remaining time otherwise,
 * and the tooltip wraps that title. The menu is built anew from the settings, the clocks flag, an
 * optional update version and the language, so a changed setting shows only in a newly built
 * model.
 */
#include <gtest/gtest.h>

#include "core/app.h"
#include "tray/tray_menu.h"
#include "tray/tray_title.h"
#include "tz_guard.h"

namespace vm {
namespace {

// Milliseconds are rounded up to whole seconds before the format is chosen: 3599001 becomes 3600 s
// and gets the hour form, while 3599000 stays at 59:59. The sign depends on the phase only for
// "pomo"; other kinds get the stopwatch.
TEST(TrayTitle, TimerText) {
  struct Case {
    const char* kind;
    const char* phase;
    std::int64_t remaining;
    const char* want;
  };
  const Case cases[] = {
      {"pomo", "work", 24 * 60000 + 59200, "\u25CF 25:00"},  // seconds round up
      {"pomo", "break", 4 * 60000 + 1, "\u25CC 04:01"},
      {"pomo", "long", 7000, "\u25CC 00:07"},
      {"timer", "work", 90 * 60000, "\u23F1 1:30:00"},
      {"timer", "work", 3600000, "\u23F1 1:00:00"},
      {"timer", "work", 3599001, "\u23F1 1:00:00"},
      {"timer", "work", 3599000, "\u23F1 59:59"},
      {"timer", "work", 0, "\u23F1 00:00"},
      {"timer", "work", -5000, "\u23F1 00:00"},  // ended, not yet noticed by the tick
      {"anything", "work", 1, "\u23F1 00:01"},
      {"timer", "work", 100LL * 3600000, "\u23F1 100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(timer_title(c.kind, c.phase, c.remaining), c.want) << c.want;
}

TEST(TrayTitle, ClockTextAndPausedTimer) {
  test::TzGuard tz("UTC0");
  // Taking off the remainder of a day gives midnight UTC, to which 14:05 is added. This is local
  // time only because the guard sets UTC.
  const std::int64_t t1405 = 1700000000000 - (1700000000000 % 86400000) + 14 * 3600000 + 5 * 60000;
  EXPECT_EQ(tray_title_text(std::nullopt, t1405, true), "14:05");
  EXPECT_EQ(tray_title_text(std::nullopt, t1405, false), "2:05");
  EXPECT_EQ(clock_title(LocalTime{.hour = 0, .minute = 7}, false), "12:07");
  EXPECT_EQ(clock_title(LocalTime{.hour = 12, .minute = 0}, false), "12:00");
  EXPECT_EQ(clock_title(LocalTime{.hour = 9, .minute = 30}, true), "09:30");

  // An end of 0 lies far in the past, so the right text can come only from `left`.
  RunningTimer paused{.kind = "timer",
                      .phase = "work",
                      .round = 1,
                      .end = 0,
                      .left = 90 * 60000,
                      .total = 90 * 60000,
                      .paused = true};
  EXPECT_EQ(tray_title_text(paused, t1405, true), "\u23F1 1:30:00") << "a paused timer shows what is left";
  RunningTimer running = paused;
  running.paused = false;
  // `left` still holds 90 minutes here, but a running timer is measured from its end: 61000 ms
  // give 01:01.
  running.end = t1405 + 61000;
  EXPECT_EQ(tray_title_text(running, t1405, true), "\u23F1 01:01");
  EXPECT_EQ(tray_tooltip_text("14:05"), "Velmora \u00B7 14:05");
}

// Looks through the top level and one level of submenus. The pointer leads into `m` and is valid
// only as long as that menu; null means no such id.
const TrayItem* find(const TrayMenu& m, std::string_view id) {
  for (const auto& it : m) {
    if (it.id == id) return &it;
    for (const auto& ch : it.children)
      if (ch.id == id) return &ch;
  }
  return nullptr;
}

TEST(TrayMenuModel, ItemsInOrderWithChecksAndTexts) {
  Settings s;
  s.mini.on = false;
  s.mini.click_through = true;
  s.timers.timer_min = 25;
  const TrayMenu m = tray_menu_model(s, true, std::nullopt, "en");
  std::vector<std::string> ids;
  for (const auto& it : m) ids.push_back(it.kind == TrayItem::Kind::Separator ? "-" : it.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"open", "-", "clocks", "mini", "through", "-", "timers", "next",
                                           "saver", "-", "quit"}));
  const TrayItem* timers = find(m, "timers");
  ASSERT_TRUE(timers);
  EXPECT_EQ(timers->kind, TrayItem::Kind::Submenu);
  ASSERT_EQ(timers->children.size(), 4u);
  EXPECT_EQ(find(m, "timer")->text, "25-minute timer");
  EXPECT_TRUE(find(m, "pause")->enabled);
  EXPECT_TRUE(find(m, "stop")->enabled);

  const TrayItem* through = find(m, "through");
  EXPECT_EQ(through->kind, TrayItem::Kind::Check);
  EXPECT_TRUE(through->checked) << "greyed out but still showing its state";
  EXPECT_FALSE(through->enabled);
  EXPECT_TRUE(find(m, "clocks")->checked);
  EXPECT_FALSE(find(m, "mini")->checked);

  s.mini.on = true;
  // The temporary menu lives until the end of the full expression, so the pointer from find may be
  // used within it.
  EXPECT_TRUE(find(tray_menu_model(s, false, std::nullopt, "en"), "through")->enabled);
  EXPECT_FALSE(find(tray_menu_model(s, false, std::nullopt, "en"), "clocks")->checked);
}

TEST(TrayMenuModel, UpdateItemAndKorean) {
  Settings s;
  s.timers.timer_min = 25;
  const TrayMenu m = tray_menu_model(s, true, std::string("1.2.0"), "ko");
  ASSERT_GE(m.size(), 3u);
  // Counted from the end because the update item sits between the last separator and "quit".
  EXPECT_EQ(m[m.size() - 2].id, "update");
  EXPECT_EQ(m[m.size() - 2].text, "\uC5C5\uB370\uC774\uD2B8 \uC124\uCE58 (1.2.0)");
  EXPECT_EQ(m[m.size() - 3].kind, TrayItem::Kind::Separator);
  EXPECT_EQ(m.back().id, "quit");
  EXPECT_EQ(find(m, "timer")->text, "\uD0C0\uC774\uBA38 25\uBD84");
  // Using the Korean menu's size as index relies on both languages giving the same number of
  // items.
  EXPECT_EQ(tray_menu_model(s, true, std::string("1.2.0"), "en")[m.size() - 2].text,
            "Install update (1.2.0)");
}

}  // namespace
}  // namespace vm
