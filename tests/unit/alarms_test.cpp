#include "app/alarms.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tz_guard.h"

namespace vm {
namespace {

Alarm alarm(std::uint64_t id, std::uint32_t h, std::uint32_t m,
            std::vector<bool> days = std::vector<bool>(7, true), std::string label = "", bool on = true) {
  Alarm a;
  a.id = id;
  a.h = h;
  a.m = m;
  a.days = std::move(days);
  a.label = std::move(label);
  a.on = on;
  return a;
}

const std::vector<bool> kNoDays(7, false);

TEST(AlarmCheck, FirstMatchWinsAndOthersStayArmed) {
  std::vector<Alarm> list{alarm(1, 6, 59), alarm(2, 7, 0, std::vector<bool>(7, true), "first"),
                          alarm(3, 7, 0, kNoDays, "second")};
  const auto hit = check_alarms(list, 7, 0, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, 2u);
  EXPECT_EQ(hit->label, "first");
  EXPECT_TRUE(list[2].on) << "a later one-time alarm of the same minute must not be used up";
  EXPECT_FALSE(check_alarms(list, 7, 1, 3));
}

TEST(AlarmCheck, DayRules) {
  struct Case {
    std::vector<bool> days;
    int weekday;
    bool rings;
  };
  const Case cases[] = {
      {{false, true, false}, 1, true},  // Mondays only
      {{false, true, false}, 2, false}, {{true, true, true}, 2, true},
      {{true, true, true}, 3, false},  // beyond a short list: not set
      {{true, true, true}, 6, false},   {{false, false, false, false, false, false, true}, 6, true},
  };
  for (const auto& c : cases) {
    std::vector<Alarm> list{alarm(9, 8, 30, c.days)};
    EXPECT_EQ(check_alarms(list, 8, 30, c.weekday).has_value(), c.rings) << "weekday " << c.weekday;
    EXPECT_TRUE(list[0].on) << "a repeating alarm stays armed";
  }
}

TEST(AlarmCheck, OneTimeAlarmRingsAnyDayThenTurnsOff) {
  for (std::vector<bool> days : {kNoDays, std::vector<bool>{}}) {
    std::vector<Alarm> list{alarm(5, 21, 5, days, "tea")};
    const auto hit = check_alarms(list, 21, 5, 4);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->label, "tea");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].on);
    EXPECT_FALSE(check_alarms(list, 21, 5, 5));
  }
}

TEST(AlarmCheck, UsedSnoozeAlarmsAreRemovedKeepingOrder) {
  const std::string snooze(kSnoozeLabel);
  std::vector<Alarm> list{alarm(1, 9, 0, kNoDays, snooze, false),        // used snooze: removed
                          alarm(2, 9, 0, kNoDays, "x", false),           // other label: stays
                          alarm(3, 9, 5, kNoDays, snooze, true),         // still armed: stays
                          alarm(4, 9, 0, {false, true}, snooze, false),  // has a day: stays
                          alarm(5, 9, 0)};
  EXPECT_FALSE(check_alarms(list, 12, 0, 0));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].id, 2u);
  EXPECT_EQ(list[1].id, 3u);
  EXPECT_EQ(list[2].id, 4u);
  EXPECT_EQ(list[3].id, 5u);

  // A snooze alarm that rings now is used up and removed in the same check.
  const auto hit = check_alarms(list, 9, 5, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, 3u);
  EXPECT_EQ(hit->label, snooze);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].id, 4u);
}

TEST(AlarmCheck, OutOfRangeTimesNeverRing) {
  std::vector<Alarm> list{alarm(1, 24, 0), alarm(2, 7, 60), alarm(3, 4294967295u, 0)};
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; m += 1) EXPECT_FALSE(check_alarms(list, h, m, 1));
}

// The check runs once per minute of the epoch with the local reading of that minute, so the local wall
// clock decides: the repeated autumn hour rings a daily alarm twice, the skipped spring hour not at all.
int rings_between(std::int64_t from_ms, std::int64_t to_ms, std::uint32_t h, std::uint32_t m) {
  std::vector<Alarm> list{alarm(1, h, m)};
  int rings = 0;
  for (std::int64_t t = from_ms; t < to_ms; t += 60000) {
    const LocalTime lt = Clock::local(t);
    if (check_alarms(list, lt.hour, lt.minute, lt.weekday)) ++rings;
  }
  return rings;
}

TEST(AlarmCheck, FollowsTheLocalWallClockAcrossDaylightSaving) {
  test::TzGuard tz(test::kCentralEurope);
  // 2026-10-25 00:00 UTC .. 06:00 UTC: 02:00-03:00 local happens twice.
  const std::int64_t oct25 = 1792886400000;
  EXPECT_EQ(rings_between(oct25, oct25 + 6 * 3600000, 2, 30), 2);
  EXPECT_EQ(rings_between(oct25, oct25 + 6 * 3600000, 4, 30), 1);
  // 2026-03-29 00:00 UTC .. 06:00 UTC: 02:00-03:00 local never happens.
  const std::int64_t mar29 = 1774742400000;
  EXPECT_EQ(rings_between(mar29, mar29 + 6 * 3600000, 2, 30), 0);
  EXPECT_EQ(rings_between(mar29, mar29 + 6 * 3600000, 3, 30), 1);
}

}  // namespace
}  // namespace vm
