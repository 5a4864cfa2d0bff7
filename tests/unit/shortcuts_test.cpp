// Global shortcuts and the login item as the core drives them through the Shell.
#include "app/shortcuts.h"

#include <gtest/gtest.h>

#include "app/autostart_sync.h"
#include "app/tick.h"
#include "core/app.h"
#include "core_fixture.h"
#include "platform/keep_awake.h"
#include "tray/tray_sync.h"
#include "windows/mini_window.h"

namespace vm {
namespace {

class ShortcutsTest : public test::CoreTest {};

TEST_F(ShortcutsTest, DefaultsAllRegisterAndMapToTheirActions) {
  // The returned list names the bindings that failed, so empty means that all were registered.
  EXPECT_TRUE(register_shortcuts(app(), shell_).empty());
  const auto map = app().shortcut_actions.copy();
  std::set<std::string> names;
  for (const auto& [id, name] : map) names.insert(name);
  EXPECT_EQ(names,
            (std::set<std::string>{"main", "clocks", "mini", "pomo", "timer", "stop", "next", "saver"}));
}

TEST_F(ShortcutsTest, BlankSkippedFailuresReportedInBindingOrder) {
  // The eight bindings split three ways: main and saver are blank, clocks, pomo and stop fail, and
  // mini, next and timer remain. U+00A0 is a no-break space, so blank covers more than ASCII
  // whitespace. settings_ is filled in before app() is first used; the tests that already have an
  // App change app().settings instead.
  settings_.shortcuts.main = " \u00A0";      // blank: no shortcut, not a failure
  settings_.shortcuts.clocks = "Alt+Bogus";  // the desktop refuses it
  settings_.shortcuts.mini = "Ctrl+Alt+Q";
  settings_.shortcuts.pomo = "Ctrl+Alt+Q";  // the same keys again: the later binding loses
  settings_.shortcuts.saver = "";
  shell_.set_taken_accels({"Alt+Bogus", "CommandOrControl+Alt+X"});  // stop taken by another program
  const auto bad = register_shortcuts(app(), shell_);
  EXPECT_EQ(bad, (std::vector<std::string>{"clocks", "pomo", "stop"}));
  const auto map = app().shortcut_actions.copy();
  std::vector<std::string> names;
  for (const auto& [id, name] : map) names.push_back(name);
  // The map is keyed by registration id, so its order says nothing about names and is sorted away.
  // The failure list above is compared unsorted because its order is part of the result.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mini", "next", "timer"}));
}

TEST_F(ShortcutsTest, EachCallReplacesEveryRegistration) {
  (void)register_shortcuts(app(), shell_);
  // All eight bindings become blank, so the second call registers nothing and what is left
  // afterwards could only come from the first.
  app().settings.with([](Settings& s) { s.shortcuts = Shortcuts{"", "", "", "", "", "", "", ""}; });
  EXPECT_TRUE(register_shortcuts(app(), shell_).empty());
  EXPECT_TRUE(app().shortcut_actions.copy().empty());
  EXPECT_TRUE(shell_.hotkeys().empty()) << "nothing of the earlier set may stay grabbed";
}

TEST_F(ShortcutsTest, OnlyAPressRunsTheAction) {
  (void)register_shortcuts(app(), shell_);
  // 0 stands for not found here, and the assertion below stops the test before such an id is used.
  std::uint32_t mini_id = 0;
  for (const auto& [id, name] : app().shortcut_actions.copy())
    if (name == "mini") mini_id = id;
  ASSERT_NE(mini_id, 0u);
  // The last argument tells a press (true) from a release (false); the release must leave the mini
  // window off.
  on_shortcut(app(), desk_, mini_id, false);
  EXPECT_FALSE(app().settings.copy().mini.on);
  on_shortcut(app(), desk_, mini_id, true);
  EXPECT_TRUE(app().settings.copy().mini.on);
  on_shortcut(app(), desk_, 9999, true);  // unknown id: nothing
  EXPECT_TRUE(app().settings.copy().mini.on);
}

// An unreadable state is settled by the setting: when autostart is wanted it is enabled again,
// when it is not wanted nothing is changed.
TEST_F(ShortcutsTest, AutostartSyncTable) {
  struct Case {
    bool setting;
    std::optional<bool> registered;  // none: the query fails
    const char* expect;              // the one change made, or ""
  };
  const Case cases[] = {
      {true, false, "autostart_enable"},
      {true, true, ""},
      {true, std::nullopt, "autostart_enable"},  // unreadable: enabled again every time
      {false, true, "autostart_disable"},
      {false, false, ""},
      {false, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Each row gets its own shell because the call log accumulates, and a change from an earlier
    // row would otherwise be found again.
    test::FakeShell shell;
    test::FakeClock clock;
    Settings s;
    s.general.autostart = c.setting;
    App a(clock, "/nonexistent", s, Account{});
    if (c.registered)
      shell.set_autostart_state(*c.registered);
    else
      shell.fail("autostart_enabled");
    sync_autostart(a, shell);
    std::string change;
    for (const auto& call : shell.calls())
      if (call == "autostart_enable" || call == "autostart_disable") change = call;
    EXPECT_EQ(change, c.expect) << "setting " << c.setting;
    if (change == "autostart_enable") {
      // This is the exact argument that main_window_visible looks for, so a start by the login
      // item can keep the main window hidden.
      EXPECT_EQ(shell.autostart_args(), std::vector<std::string>{"--autostart"});
    }
  }
}

TEST_F(ShortcutsTest, DeskWindowsAreClockWallSaverAndMini) {
  EXPECT_FALSE(any_desk_window(windows_));
  // Near misses: clockm0 lacks the dash and minis is longer than mini, so neither a loose prefix
  // nor a partial match may count. These windows stay open during the second half.
  for (const char* label : {"main", "ident-m0", "clockm0", "minis"}) {
    WindowSpec spec;
    spec.label = label;
    ASSERT_TRUE(shell_.create_window(spec));
  }
  EXPECT_FALSE(any_desk_window(windows_));
  for (const char* label : {"clock-m0", "wall-m1", "saver-m0", "mini"}) {
    WindowSpec spec;
    spec.label = label;
    spec.visible = false;  // hidden windows count
    ASSERT_TRUE(shell_.create_window(spec));
    EXPECT_TRUE(any_desk_window(windows_)) << label;
    // Closed before the next label is tried, so each one has to count by itself.
    shell_.close_window(label);
  }
}

TEST_F(ShortcutsTest, KeepAwakeSlotSwitchesTheDesktopOnlyOnChange) {
  // Four calls but two changes: on, on, off, off must reach the shell as one on and one off.
  set_keep_awake(shell_, true);
  set_keep_awake(shell_, true);
  set_keep_awake(shell_, false);
  set_keep_awake(shell_, false);
  std::vector<std::string> calls;
  for (const auto& c : shell_.calls())
    if (c.rfind("set_keep_awake", 0) == 0) calls.push_back(c);
  EXPECT_EQ(calls, (std::vector<std::string>{"set_keep_awake on", "set_keep_awake off"}));
}

TEST_F(ShortcutsTest, TrayUpdatesDoNothingWithoutTheIcon) {
  rebuild_tray_menu(app(), tray_, desktop_);
  update_tray_title(app(), tray_);
  for (const auto& c : shell_.calls()) EXPECT_EQ(c.find("set_tray"), std::string::npos) << c;
  // create_tray returns a value that tests true on failure, hence ASSERT_FALSE for success. Until
  // this point the tray functions ran without an icon and must have logged no set_tray call.
  ASSERT_FALSE(shell_.create_tray({}, "Velmora"));
  app().settings.with([](Settings& s) { s.general.tray_time = false; });
  update_tray_title(app(), tray_);
  EXPECT_EQ(shell_.tray_title(), std::nullopt) << "tray_time off: no title";
  // Only the text before the time is compared, so the check does not depend on the clock.
  EXPECT_EQ(shell_.tray_tooltip().rfind("Velmora \u00B7 ", 0), 0u) << "the tooltip keeps the time";
  rebuild_tray_menu(app(), tray_, desktop_);
  EXPECT_EQ(shell_.tray_menu().back().id, "quit");
}

}  // namespace
}  // namespace vm
