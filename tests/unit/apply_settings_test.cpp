/*
 * Replaces the live settings with a whole new document and checks what is kept from the old one,
 * what is stamped and saved, and how windows, hotkeys, tray and login item follow. SetUp gives the
 * live copy its own `synced` value and mini window geometry, which an incoming document must not
 * overwrite. Tests then usually copy live(), change what they are about and pass the copy on. The
 * last test sends JSON through the command instead.
 */
#include "app/apply_settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/json_emit.h"
#include "core_fixture.h"
#include "windows/desk_windows.h"

namespace vm::test {
namespace {

class ApplySettings : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    (void)shell_.create_tray({}, "Velmora");
    shell_.set_monitors({monitor("A", 0, 0, 1920, 1080, 1, true)});
    app().settings.with([](Settings& s) {
      s.synced = 111;
      s.mini.x = 10;
      s.mini.y = 20;
      s.mini.w = 300;
      // An unset height must survive too, so the live value starts empty while the incoming
      // document brings a number.
      s.mini.h = std::nullopt;
    });
  }
  // Counts exact matches since the last clear_calls, so work done twice shows up as 2.
  size_t count(const std::string& c) {
    auto calls = shell_.calls();
    return std::count(calls.begin(), calls.end(), c);
  }
};

TEST_F(ApplySettings, KeepsNativeMembersAndStampsChanged) {
  Settings next = default_settings();
  // These values all differ from the ones in SetUp, so any that leaked through would be seen.
  // `changed` is also ignored: the clock's time replaces the 5.
  next.synced = 999;
  next.changed = 5;
  next.mini.x = -1;
  next.mini.y = std::nullopt;
  next.mini.w = 1;
  next.mini.h = 2;
  next.general.lang = "ko";
  clock_.set(1'800'000'000'000);
  EXPECT_EQ(json_text(apply_settings(app(), desk_, next)), R"({"badShortcuts":[]})");
  const Settings s = live();
  EXPECT_EQ(s.synced, 111);
  EXPECT_EQ(s.changed, 1'800'000'000'000);
  EXPECT_EQ(s.mini.x, 10);
  EXPECT_EQ(s.mini.y, 20);
  EXPECT_EQ(s.mini.w, 300u);
  EXPECT_EQ(s.mini.h, std::nullopt);
  EXPECT_EQ(s.general.lang, "ko");
  EXPECT_NE(file().find(R"("changed": 1800000000000)"), std::string::npos);
}

TEST_F(ApplySettings, BringsTheApplicationInLine) {
  Settings next = live();
  next.layout.monitors["A"].mode = "clock";
  next.mini.on = true;
  // live() has already built the App, so the counts below cover the apply_settings call alone.
  shell_.clear_calls();
  apply_settings(app(), desk_, next);
  EXPECT_TRUE(shell_.window("clock-m0"));
  EXPECT_TRUE(shell_.window("mini"));
  EXPECT_EQ(count("autostart_enable"), 0u) << "autostart unchanged: the login item is not touched";
  EXPECT_EQ(count("set_tray_menu"), 1u);
  EXPECT_EQ(shell_.hotkeys().size(), 8u);
  // The last two events: every window but main gets its face, then everyone hears "settings".
  const auto ev = event_names();
  EXPECT_EQ(ev.back(), "* desk");
  EXPECT_EQ(desk_payloads().back(), R"({"t":"settings"})");
  EXPECT_NE(std::find(ev.begin(), ev.end(), "mini face"), ev.end());

  // The same document again still does everything, and `changed` moves on.
  const std::int64_t first = live().changed;
  // The clock stands still on its own, and without this step both stamps would be equal.
  clock_.advance(1000);
  shell_.clear_calls();
  apply_settings(app(), desk_, live());
  EXPECT_EQ(live().changed, first + 1000);
  EXPECT_EQ(count("set_tray_menu"), 1u);
}

TEST_F(ApplySettings, AutostartSyncedOnlyWhenItChanged) {
  Settings next = live();
  next.general.autostart = true;
  apply_settings(app(), desk_, next);
  EXPECT_TRUE(shell_.autostart_on());
  // Only a difference between the old and new setting touches the login item. Here both say on, so
  // the item stays off although it disagrees.
  shell_.set_autostart_state(false);  // the login item disagrees, but the setting did not change
  apply_settings(app(), desk_, live());
  EXPECT_FALSE(shell_.autostart_on());
}

TEST_F(ApplySettings, SaverSwitchedOffClosesAShowingSaver) {
  app().settings.with([](Settings& s) { s.saver.enabled = true; });
  // The saver is opened first, because the test needs one showing in order to see it left alone
  // and then closed.
  set_saver(app(), loop_, desktop_, to_, true);
  apply_settings(app(), desk_, live());
  EXPECT_TRUE(shell_.window("saver-m0")) << "still enabled: left alone";
  Settings next = live();
  next.saver.enabled = false;
  apply_settings(app(), desk_, next);
  EXPECT_FALSE(shell_.window("saver-m0"));
  EXPECT_FALSE(rt().saver);
}

TEST_F(ApplySettings, ReportsShortcutsThatFailed) {
  Settings next = live();
  next.shortcuts.clocks = next.shortcuts.main;  // the earlier binding wins
  next.shortcuts.pomo = "   ";                  // blank: no shortcut, not a failure
  const auto r = apply_settings(app(), desk_, next);
  // The reply names the settings member that lost its key, not the key combination.
  EXPECT_EQ(json_text(r), R"({"badShortcuts":["clocks"]})");
}

TEST_F(ApplySettings, ThroughTheCommand) {
  // A partial document is accepted. Its `synced` of 5 is dropped in favour of the live 111, as
  // with a direct call.
  const std::string reply = call("set_settings", R"({"settings":{"general":{"theme":"dark"},"synced":5}})");
  EXPECT_EQ(reply, R"({"ok":{"badShortcuts":[]}})");
  EXPECT_EQ(live().general.theme, "dark");
  EXPECT_EQ(live().synced, 111);
}

}  // namespace
}  // namespace vm::test
