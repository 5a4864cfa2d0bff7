// Alarms: which alarm rings at a minute of local time, and the clean-up of used snooze alarms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace vm {

// The label that a snooze alarm carries when the ring it came from had none.
inline constexpr std::string_view kSnoozeLabel = "\u23F0";

struct AlarmHit {
  std::string label;
  std::uint64_t id = 0;
};

// The alarm check over the live list (the caller holds the settings lock): the first armed alarm for
// `hour`:`minute` on `weekday` (0 = Sunday) wins; an alarm with no day set rings on any day and is
// switched off at once; then every used snooze alarm is removed, whether or not one matched.
[[nodiscard]] std::optional<AlarmHit> check_alarms(std::vector<Alarm>& alarms, int hour, int minute,
                                                   int weekday);

// "Alarm 07:05" in the given language: always the 24-hour clock.
[[nodiscard]] std::string alarm_title(std::string_view alarm_word, int hour, int minute);

}  // namespace vm
