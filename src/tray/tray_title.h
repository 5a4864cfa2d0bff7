// The text beside the tray icon and in its tooltip: the local time, or what is left of a running timer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace vm {

struct App;
struct RunningTimer;

// "HH:MM" on the 24-hour clock, else the hour 1..12 without padding and no AM/PM ("2:05").
[[nodiscard]] std::string clock_title(const LocalTime& t, bool h24);

// A prefix ("⏱ " countdown, "● " pomodoro work, "◌ " pomodoro break) and the remaining time rounded up
// to whole seconds: "MM:SS" under an hour, "H:MM:SS" from an hour on; "00:00" once nothing is left.
[[nodiscard]] std::string timer_title(std::string_view kind, std::string_view phase,
                                      std::int64_t remaining_ms);

// The title for a running timer (none: the clock) at `now_ms`.
[[nodiscard]] std::string tray_title_text(const std::optional<RunningTimer>& timer, std::int64_t now_ms,
                                          bool h24);

// "Velmora · " and the title.
[[nodiscard]] std::string tray_tooltip_text(std::string_view title);

}  // namespace vm
