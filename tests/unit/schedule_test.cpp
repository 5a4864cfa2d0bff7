#include "app/schedule.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(ParseHhmm, ReadsTimesOfDay) {
  struct Case {
    const char* text;
    std::optional<int> want;
  };
  const Case cases[] = {
      {"07:00", 420},
      {"7:5", 425},
      {" 23 : 59 ", 1439},
      {"\u00A023:\u300059\u2003", 1439},  // no-break, ideographic and em spaces are blanks too
      {"\t23:59\n", 1439},
      {"00:00", 0},
      {"+7:+05", 425},
      {"07:30:15", 450},
      {"07:30:xx", 450},  // only the first two pieces count
      {"24:00", std::nullopt},
      {"12:60", std::nullopt},
      {"12", std::nullopt},
      {"", std::nullopt},
      {"ab:cd", std::nullopt},
      {"-1:00", std::nullopt},
      {":30", std::nullopt},
      {"7:", std::nullopt},
      {"+:30", std::nullopt},
      {"++7:00", std::nullopt},
      {"\u0667:00", std::nullopt},      // Arabic-Indic digits are not decimal digits here
      {"4294967296:00", std::nullopt},  // overflows 32 bits rather than wrapping to 0
      {"4294967295:00", std::nullopt},  // fits, but is no hour
      {"0007:0000", 420},
      {"7\u200B:00", std::nullopt},  // zero-width space is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hhmm(c.text), c.want) << "text: [" << c.text << "]";
}

Schedule night(const char* off, const char* on, std::vector<bool> days = std::vector<bool>(7, true)) {
  Schedule s;
  s.enabled = true;
  s.off = off;
  s.on = on;
  s.days = std::move(days);
  return s;
}

constexpr int hm(int h, int m) {
  return h * 60 + m;
}
constexpr int kSun = 0, kFri = 5, kSat = 6;

TEST(ScheduleOff, OverMidnightBelongsToTheDayItBegan) {
  std::vector<bool> friday_only(7, false);
  friday_only[kFri] = true;
  const Schedule s = night("23:00", "07:00", friday_only);
  struct Case {
    int t, day;
    bool off;
  };
  const Case cases[] = {
      {hm(22, 59), kFri, false}, {hm(23, 0), kFri, true},
      {hm(6, 59), kSat, true},  // Friday night
      {hm(7, 0), kSat, false},   {hm(23, 0), kSat, false},
      {hm(3, 0), kSun, false},  // Saturday's night not set
      {hm(3, 0), kFri, false},  // Friday morning belongs to Thursday's night
      {hm(12, 0), kFri, false},
  };
  for (const auto& c : cases) EXPECT_EQ(schedule_off_at(s, c.t, c.day), c.off) << c.t << " day " << c.day;
}

TEST(ScheduleOff, WithinOneDay) {
  const Schedule s = night("01:00", "06:00");
  EXPECT_FALSE(schedule_off_at(s, hm(0, 59), 3));
  EXPECT_TRUE(schedule_off_at(s, hm(1, 0), 3));
  EXPECT_TRUE(schedule_off_at(s, hm(5, 59), 3));
  EXPECT_FALSE(schedule_off_at(s, hm(6, 0), 3));
}

TEST(ScheduleOff, NeverOffWhenDisabledUnreadableOrEqual) {
  Schedule disabled = night("00:00", "23:59");
  disabled.enabled = false;
  const Schedule cases[] = {disabled, night("07:00", "07:00"), night("25:00", "07:00"), night("", "07:00"),
                            night("01:00", "x")};
  for (const auto& s : cases)
    for (int t : {0, hm(1, 0), hm(7, 0), hm(12, 0), hm(23, 59)}) EXPECT_FALSE(schedule_off_at(s, t, 2));
}

TEST(ScheduleOff, ShortDayListCountsMissingDaysAsSelected) {
  const Schedule s = night("01:00", "06:00", {false, false, false});
  EXPECT_FALSE(schedule_off_at(s, hm(2, 0), 2));
  EXPECT_TRUE(schedule_off_at(s, hm(2, 0), 3));
  EXPECT_TRUE(schedule_off_at(s, hm(2, 0), kSat));
  // Over midnight, Sunday morning looks at Saturday, which the short list does not reach.
  const Schedule over = night("23:00", "07:00", {false, true});
  EXPECT_TRUE(schedule_off_at(over, hm(3, 0), kSun));
  EXPECT_FALSE(schedule_off_at(over, hm(3, 0), 1));  // Monday morning looks at Sunday (false)
  const Schedule empty = night("01:00", "06:00", {});
  EXPECT_TRUE(schedule_off_at(empty, hm(2, 0), 4));
}

}  // namespace
}  // namespace vm
