/*
 * Finds the alarm due at a given minute and updates the list in the same pass, so the caller has
 * to save the settings after a hit.
 */
#include "app/alarms.h"

#include <algorithm>
#include <cstdio>

namespace vm {

namespace {

bool no_day_set(const std::vector<bool>& days) {
  return std::none_of(days.begin(), days.end(), [](bool d) { return d; });
}

bool used_snooze(const Alarm& a) {
  return !a.on && a.label == kSnoozeLabel && no_day_set(a.days);
}

}  // namespace

std::optional<AlarmHit> check_alarms(std::vector<Alarm>& alarms, int hour, int minute, int weekday) {
  std::optional<AlarmHit> hit;
  for (Alarm& a : alarms) {
    if (!a.on || static_cast<std::int64_t>(a.h) != hour || static_cast<std::int64_t>(a.m) != minute) continue;
    if (no_day_set(a.days)) {
      a.on = false;
    } else if (weekday < 0 || static_cast<std::size_t>(weekday) >= a.days.size() ||
               !a.days[static_cast<std::size_t>(weekday)]) {
      continue;
    }
    hit = AlarmHit{a.label, a.id};
    break;
  }
  // A snooze that just rang is already off, so this same call removes it. The hit holds copies of
  // label and id, which outlive the erased entry.
  std::erase_if(alarms, used_snooze);
  return hit;
}

std::string alarm_title(std::string_view alarm_word, int hour, int minute) {
  char hm[16];
  std::snprintf(hm, sizeof hm, " %02d:%02d", hour, minute);
  return std::string(alarm_word) + hm;
}

}  // namespace vm
