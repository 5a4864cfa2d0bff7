/*
 * Tests how clock, wallpaper and screen saver windows are opened, kept, reloaded and closed as
 * settings, monitors and run state change. Each test edits settings or run state, calls
 * sync_clock_windows or set_saver, and then reads the outcome from the fake shell, which holds
 * windows as plain data. Edits open or close nothing by themselves; it takes the next call to act
 * on them. Window labels join a role with the monitor's position in the list, so the second
 * monitor's wallpaper is "wall-m1".
 */
#include "windows/desk_windows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_fixture.h"

namespace vm::test {
namespace {

class DeskWindows : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // B has scale 2, so its logical and physical frames differ (x 1280 becomes 2560, 1280x720
    // becomes 2560x1440) and a mix-up of the two shows. A has scale 1, where they are equal.
    shell_.set_monitors({monitor("A", 0, 0, 1920, 1080, 1, true), monitor("B", 1280, 0, 1280, 720, 2.0)});
  }
  // Indexing creates the monitor's entry when the settings have none yet, so a test may name any
  // key.
  void set_mode(const std::string& key, const std::string& mode) {
    app().settings.with([&](Settings& s) { s.layout.monitors[key].mode = mode; });
  }
  // The fake keeps windows in a map sorted by label, so tests can compare whole lists without
  // caring about creation order.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& [k, w] : shell_.windows()) out.push_back(k);
    return out;
  }
  // Matches the whole recorded text, arguments included: "set_size clock-m0 2560x1440" does not
  // count a call with another size.
  size_t count_calls(const std::string& c) {
    auto calls = shell_.calls();
    return std::count(calls.begin(), calls.end(), c);
  }
};

TEST_F(DeskWindows, OpensClockAndWallpaperWindowsWithTheirOptions) {
  set_mode("A", "clock");
  set_mode("B", "wallpaper");
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(labels(), (std::vector<std::string>{"clock-m0", "wall-m1"}));

  // This is a copy taken now; later calls do not change it.
  const auto clock = *shell_.window("clock-m0");
  EXPECT_EQ(clock.url, "face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=flip&embed=1");
  EXPECT_FALSE(clock.spec.decorated);
  EXPECT_FALSE(clock.spec.resizable);
  EXPECT_FALSE(clock.spec.focused);
  EXPECT_FALSE(clock.spec.always_on_top);
  // The spec asks for a hidden window while the live state below is visible, so showing it is a
  // separate step after creation.
  EXPECT_FALSE(clock.spec.visible);
  EXPECT_TRUE(clock.visible);
  EXPECT_TRUE(clock.fullscreen);
  EXPECT_FALSE(clock.pinned);

  const auto wall = *shell_.window("wall-m1");
  EXPECT_EQ(wall.url, "face.html?role=wall&lang=en&h24=1&sec=1&date=1&face=flip&embed=1");
  // Created at the logical frame, then placed at the physical one.
  EXPECT_DOUBLE_EQ(*wall.spec.x, 1280);
  EXPECT_DOUBLE_EQ(wall.spec.width, 1280);
  EXPECT_EQ(wall.x, 2560);
  EXPECT_EQ(wall.w, 2560u);
  EXPECT_EQ(wall.h, 1440u);
  EXPECT_TRUE(wall.pinned);
  EXPECT_TRUE(wall.spec.desktop_level);
  EXPECT_TRUE(wall.spec.ignore_mouse) << "a wallpaper clock lets every click through";
  EXPECT_FALSE(wall.fullscreen);
  EXPECT_TRUE(wall.visible);

  // The state event went out after the windows, and each clock page got its face.
  auto ev = event_names();
  // The front event is the first one sent: the state goes to all windows before any single window
  // gets its face.
  EXPECT_EQ(ev.front(), "* desk");
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "clock-m0 face"), 1);
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "wall-m1 face"), 1);
}

TEST_F(DeskWindows, WhichMonitorsGetAWindow) {
  // B is given no mode and gets no window. C is third in the list, so its label ends in m2
  // although it is the sole window opened.
  shell_.set_monitors({monitor("A", 0, 0, 10, 10), monitor("B", 10, 0, 10, 10), monitor("C", 20, 0, 10, 10)});
  set_mode("A", "off");
  set_mode("C", "big");  // any mode but off and wallpaper is a clock
  // Settings may remember a monitor that is not connected; such an entry opens nothing.
  app().settings.with([](Settings& s) { s.layout.monitors["gone"].mode = "clock"; });
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(labels(), (std::vector<std::string>{"clock-m2"}));
}

TEST_F(DeskWindows, ClocksOffClosesClockAndWallButNotSaver) {
  set_mode("A", "clock");
  set_mode("B", "wallpaper");
  sync_clock_windows(app(), loop_, desktop_, to_);
  set_saver(app(), loop_, desktop_, to_, true);
  app().rt.with([](RtState& rt) { rt.clocks = false; });
  sync_clock_windows(app(), loop_, desktop_, to_);
  // The saver windows stand apart from the clocks switch: sync closes clock-m0 and wall-m1 and
  // leaves these two.
  EXPECT_EQ(labels(), (std::vector<std::string>{"saver-m0", "saver-m1"}));
  // The stored address must go with the window, or the run state would describe a window that is
  // no longer there.
  EXPECT_EQ(rt().window_urls.count("clock-m0"), 0u);
}

TEST_F(DeskWindows, ChangedLookReloadsInPlaceAndUnchangedLeavesAlone) {
  set_mode("A", "clock");
  sync_clock_windows(app(), loop_, desktop_, to_);
  // The fake gives every created window a fresh id, so an equal id later proves the window was
  // kept, not closed and reopened under the same label.
  const auto id = shell_.window("clock-m0")->id;
  // Drops the calls of the first sync, so the counts below cover the later ones alone.
  shell_.clear_calls();
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(count_calls("load_url clock-m0"), 0u);

  app().settings.with([](Settings& s) { s.look.face = "analog"; });
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(count_calls("load_url clock-m0"), 1u);
  EXPECT_EQ(shell_.window("clock-m0")->id, id) << "not recreated";
  EXPECT_EQ(shell_.window("clock-m0")->url,
            "face.html?role=clock&lang=en&h24=1&sec=1&date=1&face=analog&embed=1");

  // A monitor with its own look.
  app().settings.with([](Settings& s) {
    // With same set to false the monitor's own look replaces the shared one, so serif wins over
    // the analog face set above.
    s.layout.monitors["A"].same = false;
    s.layout.monitors["A"].look.face = "serif";
  });
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_NE(shell_.window("clock-m0")->url.find("face=serif"), std::string::npos);
}

TEST_F(DeskWindows, SwitchingToWallpaperReplacesTheWindowInOnePass) {
  set_mode("A", "clock");
  sync_clock_windows(app(), loop_, desktop_, to_);
  // The role is part of the label, so a new mode means another window: one sync has to close
  // clock-m0 and open wall-m0.
  set_mode("A", "wallpaper");
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(labels(), (std::vector<std::string>{"wall-m0"}));
}

TEST_F(DeskWindows, FailedCreationIsSkippedAndRetried) {
  set_mode("A", "clock");
  set_mode("B", "clock");
  // Naming the label fails this one creation, so clock-m1 shows that the loop goes on past a
  // failure.
  shell_.fail("create_window clock-m0");
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(labels(), (std::vector<std::string>{"clock-m1"}));
  // No address is kept for the window that failed, and the next sync tries it again.
  EXPECT_EQ(rt().window_urls.count("clock-m0"), 0u);
  shell_.clear_failures();
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(labels(), (std::vector<std::string>{"clock-m0", "clock-m1"}));
}

TEST_F(DeskWindows, KeptWindowFollowsItsMonitorsNewFrame) {
  set_mode("A", "clock");
  sync_clock_windows(app(), loop_, desktop_, to_);
  // B is gone as well, but A stays first in the list and so keeps the label clock-m0.
  shell_.set_monitors({monitor("A", 0, 0, 2560, 1440, 1, true)});
  shell_.clear_calls();
  sync_clock_windows(app(), loop_, desktop_, to_);
  const auto w = *shell_.window("clock-m0");
  EXPECT_EQ(w.w, 2560u);
  EXPECT_EQ(w.h, 1440u);
  // A new frame moves and sizes the window without loading its page again.
  EXPECT_EQ(count_calls("load_url clock-m0"), 0u);
  shell_.clear_calls();
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_EQ(count_calls("set_size clock-m0 2560x1440"), 0u) << "an unchanged frame is left alone";
}

TEST_F(DeskWindows, FullScreenAppHidesClockButNotWallpaper) {
  set_mode("A", "clock");
  set_mode("B", "wallpaper");
  sync_clock_windows(app(), loop_, desktop_, to_);
  // fs holds the keys of monitors covered by a full-screen app. Both are listed, so the different
  // results come from the window's role, not its monitor.
  app().rt.with([](RtState& rt) { rt.fs = {"A", "B"}; });
  sync_clock_windows(app(), loop_, desktop_, to_);
  // The clock is hidden, not closed, so it can be shown again once fs is empty.
  EXPECT_FALSE(shell_.window("clock-m0")->visible);
  EXPECT_TRUE(shell_.window("wall-m1")->visible);
  app().rt.with([](RtState& rt) { rt.fs.clear(); });
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_TRUE(shell_.window("clock-m0")->visible);
}

TEST_F(DeskWindows, SaverCoversEveryMonitorAndTakesFocus) {
  // The mode governs clocks alone; the saver covers A even though its clock is off.
  set_mode("A", "off");
  set_saver(app(), loop_, desktop_, to_, true);
  EXPECT_EQ(labels(), (std::vector<std::string>{"saver-m0", "saver-m1"}));
  EXPECT_TRUE(rt().saver);
  const auto s = *shell_.window("saver-m0");
  EXPECT_TRUE(s.spec.focused);
  EXPECT_TRUE(s.on_top);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(count_calls("focus saver-m0"), 1u);
  EXPECT_EQ(desk_payloads().back().find(R"("saver":true)") != std::string::npos, true);

  // Saver look, and a second "on" only reloads what changed.
  app().settings.with([](Settings& st) {
    // As with monitors, same set to false makes the saver use its own look.
    st.saver.same = false;
    st.saver.look.face = "nixie";
  });
  const auto id = shell_.window("saver-m0")->id;
  set_saver(app(), loop_, desktop_, to_, true);
  EXPECT_EQ(shell_.window("saver-m0")->id, id);
  EXPECT_NE(shell_.window("saver-m0")->url.find("role=saver"), std::string::npos);
  EXPECT_NE(shell_.window("saver-m0")->url.find("face=nixie"), std::string::npos);

  set_saver(app(), loop_, desktop_, to_, false);
  EXPECT_TRUE(labels().empty());
  EXPECT_FALSE(rt().saver);
  // No clock window was ever opened here, so closing the savers must leave the address map empty.
  EXPECT_TRUE(rt().window_urls.empty());
}

TEST_F(DeskWindows, NoMonitorsClosesEverything) {
  set_mode("A", "clock");
  sync_clock_windows(app(), loop_, desktop_, to_);
  // The monitor query now gives no list at all, which is not the same as an empty list; the
  // windows must close in this case too.
  shell_.fail("monitors");
  sync_clock_windows(app(), loop_, desktop_, to_);
  EXPECT_TRUE(labels().empty());
}

}  // namespace
}  // namespace vm::test
