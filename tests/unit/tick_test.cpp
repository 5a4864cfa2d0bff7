// The tick over many passes with a fake clock and the FakeShell.
#include "app/tick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/app.h"
#include "core_fixture.h"
#include "platform/keep_awake.h"
#include "tz_guard.h"
#include "windows/desk_windows.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// Tests fill settings_ before the first pass and then move time only through the fake clock, so no
// test waits in real time. What a pass did is read back from the shell's recorded events, calls
// and windows, and from copies of the runtime state.
class TickTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clock_.set(1'800'000'000'000);  // a whole minute: 2027-01-15 08:00:00 UTC
    settings_.layout.monitors["A"].mode = "clock";
    shell_.set_monitors({test::monitor("A", 0, 0, 1920, 1080)});
  }
  void TearDown() override {
    set_keep_awake(shell_, false);  // the slot is process-wide
    CoreTest::TearDown();
  }
  // `n` passes, the clock moving 250 ms before each as the real thread sleeps.
  void passes(int n) {
    // The clock moves before the pass, so pass k after SetUp sees 08:00:00 plus k times 250 ms.
    // Four passes make one second and 240 make one minute, which is how the counts in the tests
    // below are to be read.
    for (int i = 0; i < n; ++i) {
      clock_.advance(250);
      tick_pass(app(), desk_, st_);
    }
  }
  // Counts the events recorded since the last clear_events, not since the last call, so a test
  // that asks twice compares running totals.
  int desk_events(const std::string& t) {
    int n = 0;
    for (const auto& e : shell_.events())
      if (e.name == "desk" && nlohmann::json::parse(e.payload).value("t", "") == t) ++n;
    return n;
  }
  // Uses the same filter as desk_events but keeps the parsed payloads, for tests that look at the
  // other fields.
  std::vector<nlohmann::json> desk_payloads(const std::string& t) {
    std::vector<nlohmann::json> out;
    for (const auto& e : shell_.events())
      if (e.name == "desk" && nlohmann::json::parse(e.payload).value("t", "") == t)
        out.push_back(nlohmann::json::parse(e.payload));
    return out;
  }

  // The same state goes into each pass, so a span may be split over several calls: passes(239) and
  // then passes(1) reach the 240th pass.
  TickState st_;
};

TEST_F(TickTest, MonitorWatchSyncsEveryChangeAfterItsFirstCheck) {
  // The first window has to be made here, because the first check of the watch only records the
  // layout and opens nothing.
  sync_clock_windows(app(), loop_, desktop_, to_);
  ASSERT_TRUE(shell_.window("clock-m0"));
  shell_.clear_events();

  passes(12);  // first check: records the layout only
  EXPECT_EQ(desk_events("monitors"), 0);
  // One monitor is written as name:x,y,WIDTHxHEIGHT; several are joined with "|" in list order, so
  // a new order alone also changes the signature.
  EXPECT_EQ(app().rt.copy().monitor_sig, "A:0,0,1920x1080");

  shell_.set_monitors({});  // every monitor gone for a moment
  passes(12);
  EXPECT_EQ(desk_events("monitors"), 1);
  EXPECT_FALSE(shell_.window("clock-m0"));

  shell_.set_monitors({test::monitor("A", 0, 0, 1920, 1080)});  // and back: the clock must come back too
  passes(12);
  EXPECT_EQ(desk_events("monitors"), 2);
  EXPECT_TRUE(shell_.window("clock-m0"));

  passes(24);  // unchanged layout: nothing more
  EXPECT_EQ(desk_events("monitors"), 2);
}

TEST_F(TickTest, MonitorWatchFollowsAMovedMonitor) {
  shell_.set_monitors({test::monitor("A", 0, 0, 1920, 1080), test::monitor("B", 1920, 0, 1920, 1080)});
  settings_.layout.monitors["B"].mode = "wallpaper";
  sync_clock_windows(app(), loop_, desktop_, to_);
  passes(12);
  // B moves from index 1 to index 0, and A from 0 to 1.
  shell_.set_monitors({test::monitor("B", 0, 0, 1920, 1080),
                       test::monitor("A", 2560, 0, 2560, 1440)});  // rearranged and resized
  passes(12);
  EXPECT_EQ(desk_events("monitors"), 1);
  EXPECT_EQ(app().rt.copy().monitor_sig, "B:0,0,1920x1080|A:2560,0,2560x1440");
  // The mode stays with the monitor's name while the window's number is its index in the list. B
  // keeps "wallpaper" and becomes wall-m0, A keeps "clock" and becomes clock-m1, and the old
  // clock-m0 has to go.
  EXPECT_TRUE(shell_.window("wall-m0"));
  EXPECT_TRUE(shell_.window("clock-m1"));
  EXPECT_FALSE(shell_.window("clock-m0"));
}

TEST_F(TickTest, PeriodicWriteOnceWhenUnchangedAndOnlyEveryTwoHundredFortyPasses) {
  const fs::path file = dir_ / "settings.json";
  // Stops one pass short of the 240th, that is 59.75 s after the start.
  passes(239);
  EXPECT_FALSE(fs::exists(file));
  passes(1);
  ASSERT_TRUE(fs::exists(file)) << "the first periodic write always writes";
  // With the file removed, its mere existence later tells whether another write took place.
  fs::remove(file);
  passes(240);
  EXPECT_FALSE(fs::exists(file)) << "an unchanged document is not written again";

  // Nothing here asks for a save, so the new value can reach the disk only through the periodic
  // write.
  app().settings.with([](Settings& s) { s.mini.x = 40; });  // an in-place change (mini moved)
  passes(240);
  ASSERT_TRUE(fs::exists(file));
  std::ifstream in(file);
  const auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["mini"]["x"], 40);
}

TEST_F(TickTest, FailedPeriodicWriteIsRetried) {
  // The settings directory cannot be made while a plain file stands in its way.
  fs::remove_all(dir_);
  { std::ofstream(dir_) << "in the way"; }
  passes(240);
  fs::remove(dir_);
  // The settings are the same as at the failed attempt. If that attempt had been remembered as
  // written, this one would be skipped as unchanged and no file would appear. The write also has
  // to make the directory, since only the blocking file was removed.
  passes(240);
  EXPECT_TRUE(fs::exists(dir_ / "settings.json")) << "a failed write must not count as written";
}

TEST_F(TickTest, KeepAwakeFollowsDeskWindowsSettingAndSchedule) {
  // Searching backwards from position 0 can match only at the start, so this keeps the calls that
  // begin with the name, in the order they were made.
  auto keep_awake_calls = [&] {
    std::vector<std::string> out;
    for (const auto& c : shell_.calls())
      if (c.rfind("set_keep_awake", 0) == 0) out.push_back(c);
    return out;
  };
  passes(8);
  EXPECT_TRUE(keep_awake_calls().empty()) << "nothing to switch off at start";

  // An open desk window is what makes keeping awake wanted; the setting was already on.
  sync_clock_windows(app(), loop_, desktop_, to_);
  passes(4);
  EXPECT_EQ(keep_awake_calls(), std::vector<std::string>{"set_keep_awake on"});
  passes(40);
  EXPECT_EQ(keep_awake_calls().size(), 1u) << "switched only when the wanted value changes";

  app().rt.with([](RtState& rt) { rt.off = true; });
  passes(4);
  EXPECT_EQ(keep_awake_calls().back(), "set_keep_awake off");
  // Both changes fall between two passes: the schedule no longer blocks, but the setting now does.
  // The wanted value stays false throughout, so no third call is made.
  app().rt.with([](RtState& rt) { rt.off = false; });
  app().settings.with([](Settings& s) { s.general.keep_awake = false; });
  passes(4);
  EXPECT_EQ(keep_awake_calls().size(), 2u);
  // Again one reason goes and another comes before the next pass: the setting is back on, but the
  // sync closes the clock window.
  app().settings.with([](Settings& s) { s.general.keep_awake = true; });
  app().rt.with([](RtState& rt) { rt.clocks = false; });
  sync_clock_windows(app(), loop_, desktop_, to_);
  passes(4);
  EXPECT_EQ(keep_awake_calls().size(), 2u) << "no desk window, nothing wanted";
}

TEST_F(TickTest, CountdownEndRingsNotifiesAndExpiresAfterSixtySeconds) {
  const std::int64_t t0 = clock_.now_ms();
  app().rt.with([&](RtState& rt) {
    rt.timer = RunningTimer{.kind = "timer",
                            .phase = "work",
                            .round = 1,
                            .end = t0 + 1000,
                            .left = 1000,
                            .total = 1000,
                            .paused = false};
  });
  // The fourth pass runs at t0 + 1000, exactly the timer's end, which already counts as due.
  passes(4);
  const RtState rt = app().rt.copy();
  EXPECT_FALSE(rt.timer);
  ASSERT_TRUE(rt.ringing);
  EXPECT_EQ(rt.ringing->kind, "timer");
  EXPECT_EQ(rt.ringing->label, "Time's up");
  EXPECT_EQ(rt.ringing->id, 0u);
  EXPECT_EQ(shell_.notifications(),
            (std::vector<std::pair<std::string, std::string>>{{"Velmora", "Time's up"}}));
  const auto rings = desk_payloads("ring");
  ASSERT_EQ(rings.size(), 1u);
  // Comparing the whole object also proves that a countdown's ring carries no "short" field.
  EXPECT_EQ(rings[0], nlohmann::json({{"t", "ring"}, {"kind", "timer"}, {"label", "Time's up"}}));

  const std::int64_t since = rt.ringing->since;
  // Set 250 ms early because passes() adds that much before its pass.
  clock_.set(since + 60000 - 250);
  passes(1);  // exactly 60000 ms: kept
  EXPECT_TRUE(app().rt.copy().ringing);
  // One more second makes the ring 61000 ms old, past the limit.
  passes(4);
  EXPECT_FALSE(app().rt.copy().ringing);
}

TEST_F(TickTest, PomodoroPhaseChangeSendsAShortRingWithoutStoringOne) {
  const std::int64_t t0 = clock_.now_ms();
  app().rt.with([&](RtState& rt) {
    rt.timer = RunningTimer{
        .kind = "pomo", .phase = "work", .round = 1, .end = t0 + 250, .left = 0, .total = 0, .paused = false};
  });
  passes(1);
  const RtState rt = app().rt.copy();
  // A phase change is only told to the desk windows. With no ring stored, there is none to expire
  // later.
  EXPECT_FALSE(rt.ringing);
  ASSERT_TRUE(rt.timer);
  EXPECT_EQ(rt.timer->phase, "break");
  // The next phase counts from the pass that noticed the end, here t0 + 250, plus the default
  // break of five minutes.
  EXPECT_EQ(rt.timer->end, t0 + 250 + 5 * 60000);
  const auto rings = desk_payloads("ring");
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0]["kind"], "pomo");
  EXPECT_EQ(rings[0]["short"], true);
  EXPECT_EQ(rings[0]["label"], "Focus done. Take a break");
}

TEST_F(TickTest, AlarmRingsAtItsMinuteButNotInTheFirstPass) {
  test::TzGuard tz("UTC0");
  Alarm a;
  a.id = 77;
  a.h = 8;
  a.m = 0;
  a.label = "stand up";
  // Two alarms share the minute and differ only in id, so the id of the ring tells which one was
  // taken.
  settings_.alarms = {a, a};
  settings_.alarms[1].id = 78;
  // Switched off, without any day and with the clock sign as its label: the alarm check removes
  // this entry, which takes the list from three to two.
  Alarm used_snooze;
  used_snooze.label = "\u23F0";
  used_snooze.on = false;
  used_snooze.days = std::vector<bool>(7, false);
  settings_.alarms.push_back(used_snooze);
  passes(8);  // starts in 08:00: the first pass skips the alarm check
  EXPECT_FALSE(app().rt.copy().ringing);
  EXPECT_EQ(app().settings.copy().alarms.size(), 3u) << "the first pass does not clean up either";

  clock_.advance(24 * 3600000 - 2000);  // next day, 07:59:58
  passes(8);
  const RtState rt = app().rt.copy();
  ASSERT_TRUE(rt.ringing);
  EXPECT_EQ(rt.ringing->id, 77u) << "the first alarm of the minute wins";
  EXPECT_EQ(shell_.notifications().back(), (std::pair<std::string, std::string>{"Alarm 08:00", "stand up"}));
  EXPECT_EQ(app().settings.copy().alarms.size(), 2u);
  EXPECT_TRUE(fs::exists(dir_ / "settings.json")) << "a ringing alarm saves at once";
  EXPECT_EQ(desk_events("settings"), 1);
  EXPECT_TRUE(shell_.window("main")) << "show_on_alarm brings the main window";
  // These 200 passes are 50 s, so they end within the same minute and before the ring is 60 s old.
  passes(200);
  EXPECT_EQ(desk_events("ring"), 1) << "one ring per minute";
}

// The notification names the alarm's time on the 24-hour clock, also with the 12-hour clock chosen for
// the faces and the tray.
TEST_F(TickTest, AlarmTitleIsOnTheTwentyFourHourClockWhateverTheClockSetting) {
  test::TzGuard tz("UTC0");
  settings_.look.h24 = false;
  settings_.general.show_on_alarm = false;
  passes(1);  // 08:00, the first pass
  const struct {
    std::int64_t at;  // the clock one second before the alarm's minute
    std::uint32_t h, m;
    const char* title;
  } cases[] = {
      {1'800'000'000'000 + (13 * 60 + 4) * 60'000 + 59'000, 21, 5, "Alarm 21:05"},
      {1'800'000'000'000 + (23 * 60 - 1) * 60'000 + 59'000, 7, 0, "Alarm 07:00"},
  };
  // The clock jumps to one second before the alarm, and the eight passes cover two seconds,
  // crossing into its minute. 21:05 would read 9:05 on a 12-hour clock, and 07:00 shows that the
  // leading zero is kept.
  for (const auto& c : cases) {
    Alarm a;
    a.h = c.h;
    a.m = c.m;
    app().settings.with([&](Settings& s) { s.alarms = {a}; });
    clock_.set(c.at);
    passes(8);
    ASSERT_FALSE(shell_.notifications().empty()) << c.title;
    EXPECT_EQ(shell_.notifications().back().first, c.title);
  }
}

TEST_F(TickTest, RepeatedAutumnHourRingsTwice) {
  test::TzGuard tz(test::kCentralEurope);
  Alarm a;
  a.h = 2;
  a.m = 30;
  settings_.alarms = {a};
  settings_.general.show_on_alarm = false;
  clock_.set(1792886400000);  // 2026-10-25 00:00 UTC = 02:00 CEST
  int rings = 0;
  std::optional<Ring> last;
  // The span covers 02:30 twice: at 00:30 UTC in summer time and at 01:30 UTC after the clocks
  // went back.
  for (int i = 0; i < 3 * 3600; ++i) {  // three hours, one second at a time
    passes(4);
    const auto r = app().rt.copy().ringing;
    // A ring stays stored for about a minute and is seen by many rounds. Comparing it with the one
    // of the round before counts it once.
    if (r && r != last) ++rings;
    last = r;
  }
  EXPECT_EQ(rings, 2);
}

TEST_F(TickTest, AlarmsFollowAChangeOfTimeZone) {
  test::TzGuard tz("UTC0");
  Alarm a;
  a.h = 9;
  a.m = 1;
  settings_.alarms = {a};
  settings_.general.show_on_alarm = false;
  passes(4);                   // 08:00 UTC
  ::setenv("TZ", "CET-1", 1);  // the system zone changes while we run (nobody calls tzset for us)
  // In a POSIX string "CET-1" lies one hour ahead of UTC. With the old zone still in use the local
  // time would be 08:01, and the 09:01 alarm would stay silent.
  passes(4 * 60);              // 08:01 UTC = 09:01 in the new zone
  EXPECT_TRUE(app().rt.copy().ringing);
}

TEST_F(TickTest, ScheduleAppliesInTheFirstPassThenOnlyOnChange) {
  test::TzGuard tz("UTC0");
  settings_.schedule.enabled = true;
  settings_.schedule.off = "07:00";
  settings_.schedule.on = "08:01";
  passes(1);  // 08:00:00.250, inside the off period
  EXPECT_TRUE(app().rt.copy().off);
  EXPECT_EQ(desk_events("state"), 1);
  // Ends at 08:00:50.25, still inside the off period, so no second event may come.
  passes(200);
  EXPECT_EQ(desk_events("state"), 1);
  passes(40);  // 08:01:00: on again
  EXPECT_FALSE(app().rt.copy().off);
  EXPECT_EQ(desk_events("state"), 2);
}

TEST_F(TickTest, SaverOpensAfterIdleAndClosesOnInput) {
  settings_.saver.enabled = true;
  settings_.saver.idle_min = 1;
  shell_.set_idle(59.0);
  passes(8);
  EXPECT_FALSE(shell_.window("saver-m0"));
  shell_.set_idle(60.0);
  passes(4);
  EXPECT_TRUE(shell_.window("saver-m0"));
  EXPECT_TRUE(app().rt.copy().saver);
  // A reading of 1.5 s or more arms the closing; the 0.3 s that follows is below the 0.8 s limit
  // and counts as input.
  shell_.set_idle(61.0);
  passes(4);
  shell_.set_idle(0.3);
  passes(4);
  EXPECT_FALSE(shell_.window("saver-m0"));
  EXPECT_FALSE(app().rt.copy().saver);

  shell_.set_idle(std::nullopt);  // no idle source: the saver never opens
  passes(40);
  EXPECT_FALSE(shell_.window("saver-m0"));
}

TEST_F(TickTest, TrayTitleRefreshedOncePerSecond) {
  ASSERT_FALSE(shell_.create_tray({}, "Velmora"));
  test::TzGuard tz("UTC0");
  passes(8);  // 08:00:00.250 .. 08:00:02.000: three seconds begun
  int titles = 0;
  // The text is "08:00" all three times, so the title is set each second even when it has not
  // changed.
  for (const auto& c : shell_.calls()) titles += c.rfind("set_tray_title", 0) == 0;
  EXPECT_EQ(titles, 3);
  EXPECT_EQ(shell_.tray_title(), std::optional<std::string>("08:00"));
  EXPECT_EQ(shell_.tray_tooltip(), "Velmora \u00B7 08:00");
}

// The age must exceed 10000 ms: 11001 - 1000 is 10001 and due, 11000 - 1000 is not. When the
// second and third values are equal there is nothing new, however much time has passed.
TEST(BackupDue, OnlyWhenSignedInAndTheChangeIsOlderThanTenSeconds) {
  EXPECT_TRUE(backup_due(true, 0, 1000, 11001));
  EXPECT_FALSE(backup_due(true, 0, 1000, 11000));
  EXPECT_FALSE(backup_due(false, 0, 1000, 99999));
  EXPECT_FALSE(backup_due(true, 1000, 1000, 99999));
}

}  // namespace
}  // namespace vm
