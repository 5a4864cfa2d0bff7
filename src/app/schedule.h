// The night schedule: the daily period in which the clocks are off, and the time-of-day texts it uses.
#pragma once

#include <optional>
#include <string_view>

#include "settings/settings.h"

namespace vm {

// Minutes since midnight (0..1439) of a text such as "07:00" or " 7:5 "; nothing when it does not
// read as a time of day. Pieces after a second ":" are ignored ("07:30:15" is 07:30).
[[nodiscard]] std::optional<int> parse_hhmm(std::string_view text) noexcept;

// Whether the clocks are off at `minute_of_day` (0..1439) on `weekday` (0 = Sunday). An off period
// that runs over midnight belongs, in its morning part, to the day on which it began. A day beyond
// the end of `days` counts as selected.
[[nodiscard]] bool schedule_off_at(const Schedule& schedule, int minute_of_day, int weekday) noexcept;

}  // namespace vm
