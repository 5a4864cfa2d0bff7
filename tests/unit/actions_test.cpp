/*
 * Runs tray and page actions by name through act() and checks what they leave behind: the runtime
 * state, the live settings with settings.json, and the calls and events recorded by the fake
 * shell. Each test goes through run(), which clears the recorded calls, but not the events, before
 * it acts. A test that counts events or looks for a new one therefore clears them itself. The
 * clock moves only when a test moves it, so end times and ids can be compared exactly.
 */
#include "app/actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_fixture.h"
#include "tz_guard.h"

namespace vm::test {
namespace {

class Actions : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    (void)shell_.create_tray({}, "Velmora");
  }
  // Runs an action and checks that it ended by building the tray menu again.
  void run(std::string_view name) {
    // Earlier calls are dropped so that the last one recorded belongs to this action.
    shell_.clear_calls();
    act(app(), desk_, name);
    // Guards back(), which is undefined on an empty list. A failed ASSERT leaves only this helper,
    // so the calling test goes on.
    ASSERT_FALSE(shell_.calls().empty());
    EXPECT_EQ(shell_.calls().back(), "set_tray_menu") << name;
  }
  bool has_call(const std::string& c) {
    auto calls = shell_.calls();
    return std::find(calls.begin(), calls.end(), c) != calls.end();
  }
  // Searches everything sent since the last clear_events, not just the latest action's events.
  bool sent_settings_event() {
    auto p = desk_payloads();
    return std::find(p.begin(), p.end(), R"({"t":"settings"})") != p.end();
  }
};

TEST_F(Actions, TimersStartFromTheSettings) {
  app().settings.with([](Settings& s) {
    // Zero minutes is raised to one, which is why the timer below lasts 60'000 ms.
    s.timers.timer_min = 0;
    s.timers.pomo_work = 50;
  });
  run("timer");
  EXPECT_EQ(*rt().timer, (RunningTimer{"timer", "work", 1, clock_.now_ms() + 60'000, 60'000, 60'000, false}));
  EXPECT_TRUE(has_call("set_tray_title")) << "the title follows a new timer";

  // A pomodoro in a later break is already in place, so the check shows that the action starts
  // over at "work" and 1 instead of continuing. The length is 50 * 60'000 = 3'000'000 ms.
  app().rt.with([](RtState& r) { r.timer = RunningTimer{"pomo", "break", 3, 0, 0, 0, false}; });
  run("pomo");
  EXPECT_EQ(*rt().timer,
            (RunningTimer{"pomo", "work", 1, clock_.now_ms() + 3'000'000, 3'000'000, 3'000'000, false}));
  EXPECT_EQ(desk_payloads().back().find(R"("t":"state")") != std::string::npos, true);
}

TEST_F(Actions, PauseAndResume) {
  start_timer(app(), to_, tray_, "timer", 2);
  clock_.advance(30'000);  // 90 s left
  run("pause");
  EXPECT_TRUE(rt().timer->paused);
  EXPECT_EQ(rt().timer->left, 90'000);
  clock_.advance(10'000);
  // The same action resumes. The new end is counted from now with the stored 90'000 ms, so the 10
  // s spent paused are not lost.
  run("pause");
  EXPECT_FALSE(rt().timer->paused);
  EXPECT_EQ(rt().timer->end, clock_.now_ms() + 90'000);

  // Paused after the end passed but before the tick ended the phase: nothing left.
  clock_.advance(200'000);
  // The end passed 110 s ago, so a plain subtraction would store -110'000. The time left stops at
  // zero.
  run("pause");
  EXPECT_EQ(rt().timer->left, 0);

  // Without a timer the state is still sent.
  app().rt.with([](RtState& r) { r.timer.reset(); });
  shell_.clear_events();
  run("pause");
  EXPECT_EQ(desk_payloads().size(), 1u);
}

TEST_F(Actions, StopEndsTheRingBeforeTheTimer) {
  start_timer(app(), to_, tray_, "pomo", std::nullopt);
  app().rt.with([](RtState& r) { r.ringing = Ring{"alarm", "x", 1, 2}; });
  // One stop ends one thing: with both a ring and a timer present only the ring goes, and the
  // running pomodoro survives until the second stop.
  run("stop");
  EXPECT_FALSE(rt().ringing);
  EXPECT_TRUE(rt().timer);
  run("stop");
  EXPECT_FALSE(rt().timer);
}

TEST_F(Actions, NextFace) {
  struct Case {
    // "flip" steps to "analog" and "serif" leads back to "minimal". A face that is not matched
    // exactly, such as "Flip" with a capital, also lands on "minimal".
    std::string face, want;
  } cases[] = {{"serif", "minimal"}, {"flip", "analog"}, {"d:zAAAA", "minimal"}, {"Flip", "minimal"}};
  for (const auto& c : cases) {
    app().settings.with([&](Settings& s) {
      s.look.face = c.face;
      // A name is set each time to show that changing the face clears it.
      s.look.name = "Mine";
    });
    shell_.clear_events();
    run("next");
    EXPECT_EQ(live().look.face, c.want) << c.face;
    EXPECT_EQ(live().look.name, "");
    EXPECT_EQ(desk_payloads().back(), R"({"t":"settings"})") << "state first, then settings";
  }
  EXPECT_NE(file().find(R"("face": "minimal")"), std::string::npos);
  EXPECT_EQ(live().changed, 0) << "in-place changes are not stamped";
}

TEST_F(Actions, MiniAndThroughAreSavedAndAnnounced) {
  shell_.set_monitors({monitor("A", 0, 0, 1920, 1080, 1, true)});
  run("mini");
  EXPECT_TRUE(live().mini.on);
  EXPECT_TRUE(shell_.window("mini"));
  EXPECT_NE(file().find(R"("on": true)"), std::string::npos);
  EXPECT_TRUE(sent_settings_event()) << "the main window must not save its stale copy over the change";
  // Without this the event sent for "mini" would satisfy the check for "through" as well.
  shell_.clear_events();
  run("through");
  EXPECT_TRUE(live().mini.click_through);
  EXPECT_TRUE(shell_.window("mini")->ignore_mouse);
  EXPECT_TRUE(sent_settings_event());
  run("mini");
  EXPECT_FALSE(shell_.window("mini"));
  EXPECT_EQ(live().changed, 0);
}

TEST_F(Actions, SnoozeAddsAOneTimeAlarmFiveMinutesOn) {
  // Alarms hold local hours and minutes, so the zone is fixed. In this notation the sign is
  // reversed: -9 means nine hours ahead of UTC.
  TzGuard tz("KST-9");
  // 2023-11-14 23:57:00 in UTC+9.
  clock_.set(1'699'973'820'000);
  app().rt.with([](RtState& r) { r.ringing = Ring{"alarm", "", 5, 0}; });
  run("snooze");
  EXPECT_FALSE(rt().ringing);
  ASSERT_EQ(live().alarms.size(), 1u);
  const Alarm a = live().alarms[0];
  // 23:57 plus five minutes passes midnight and gives 00:02, so the hour has to wrap along with
  // the minute.
  EXPECT_EQ(a.h, 0u);
  EXPECT_EQ(a.m, 2u);
  // The ring had an empty label, so the alarm gets the clock sign in its place.
  EXPECT_EQ(a.label, "\u23F0");
  EXPECT_EQ(a.id, static_cast<std::uint64_t>(clock_.now_ms()));
  EXPECT_TRUE(a.on);
  // No day set is what makes the alarm ring once.
  EXPECT_EQ(a.days, std::vector<bool>(7, false));
  EXPECT_NE(file().find("\u23F0"), std::string::npos);
  EXPECT_TRUE(sent_settings_event());

  // A ringing timer's label is kept.
  app().rt.with([](RtState& r) { r.ringing = Ring{"timer", "Time's up", 0, 0}; });
  run("snooze");
  EXPECT_EQ(live().alarms.back().label, "Time's up");

  // Nothing ringing: no alarm, but the file is written and the state is sent.
  std::filesystem::remove(dir_ / "settings.json");
  shell_.clear_events();
  run("snooze");
  EXPECT_EQ(live().alarms.size(), 2u);
  EXPECT_NE(file(), "");
  EXPECT_EQ(desk_payloads().size(), 1u);
}

TEST_F(Actions, QuitMarksQuittingBeforeAskingToExit) {
  run("quit");
  EXPECT_TRUE(rt().quitting);
  // The fake shell only records the request and its exit code 0, so the test can go on and look at
  // the saved file.
  EXPECT_EQ(shell_.exit_requests(), (std::vector<std::optional<int>>{0}));
  EXPECT_NE(file(), "");
}

TEST_F(Actions, MainTogglesAndOpenShows) {
  run("main");
  EXPECT_TRUE(shell_.window("main")->visible) << "created and shown when it never existed";
  run("main");
  EXPECT_FALSE(shell_.window("main")->visible);
  run("open");
  EXPECT_TRUE(shell_.window("main")->visible);
  // The window is visible at this point, so a toggle that took the failed query for "visible"
  // would hide it.
  shell_.fail("is_visible");
  run("main");
  EXPECT_TRUE(shell_.window("main")->visible) << "an unknown visibility shows the window";
}

TEST_F(Actions, ClocksAndSaver) {
  shell_.set_monitors({monitor("A", 0, 0, 10, 10)});
  app().settings.with([](Settings& s) { s.layout.monitors["A"].mode = "clock"; });
  // Clocks are on in a new App, so the first toggle turns them off and the second brings the
  // window back.
  run("clocks");
  EXPECT_FALSE(rt().clocks);
  run("clocks");
  EXPECT_TRUE(shell_.window("clock-m0"));
  run("clocks_off");
  EXPECT_FALSE(shell_.window("clock-m0"));
  run("clocks_on");
  EXPECT_TRUE(rt().clocks);
  run("saver");
  EXPECT_TRUE(shell_.window("saver-m0"));
  run("saver_off");
  EXPECT_FALSE(shell_.window("saver-m0"));
}

TEST_F(Actions, UnknownNamesOnlyRebuildTheMenu) {
  const Settings before = live();
  // Names must match exactly: "Open" differs by its capital and "update " by its trailing space.
  // The single call counted is the menu being set.
  for (const char* name : {"Open", "", "update ", "nope"}) {
    run(name);
    EXPECT_EQ(shell_.calls().size(), 1u) << name;
  }
  EXPECT_EQ(live(), before);
  EXPECT_TRUE(shell_.events().empty());
}

}  // namespace
}  // namespace vm::test
