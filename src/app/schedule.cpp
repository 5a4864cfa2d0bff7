/*
 * Reads the schedule's off and on texts as minutes of the day and tests a given minute and weekday
 * against the period between them. The functions keep no state and read no clock, so the caller
 * supplies the moment.
 */
#include "app/schedule.h"

#include <cstdint>

#include "core/unicode_space.h"

namespace vm {

namespace {

// An unsigned 32-bit decimal: ASCII digits, one optional leading '+', no overflow.
std::optional<std::uint32_t> parse_u32(std::string_view s) noexcept {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so v never exceeds 32 bits before the next v * 10 and a long text
    // cannot overflow the 64-bit sum.
    if (v > UINT32_MAX) return std::nullopt;
  }
  return static_cast<std::uint32_t>(v);
}

bool day_selected(const std::vector<bool>& days, int day) noexcept {
  return static_cast<std::size_t>(day) < days.size() ? static_cast<bool>(days[static_cast<std::size_t>(day)])
                                                     : true;
}

}  // namespace

std::optional<int> parse_hhmm(std::string_view text) noexcept {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  const auto next = rest.find(':');
  if (next != std::string_view::npos) rest = rest.substr(0, next);
  const auto h = parse_u32(trim_unicode_space(text.substr(0, colon)));
  const auto m = parse_u32(trim_unicode_space(rest));
  if (!h || !m || *h >= 24 || *m >= 60) return std::nullopt;
  return static_cast<int>(*h * 60 + *m);
}

bool schedule_off_at(const Schedule& schedule, int t, int weekday) noexcept {
  if (!schedule.enabled) return false;
  const auto f = parse_hhmm(schedule.off);
  const auto n = parse_hhmm(schedule.on);
  // Equal times make an empty period, not a whole day.
  if (!f || !n || *f == *n) return false;
  if (*f < *n) return (*f <= t && t < *n) && day_selected(schedule.days, weekday);
  if (t >= *f) return day_selected(schedule.days, weekday);
  // Off 23:00, on 07:00: at 02:00 on Monday (1), 120 < 420, and (1 + 6) % 7 = 0 asks about Sunday.
  // Adding 6 keeps Sunday's own lookup from going negative.
  if (t < *n) return day_selected(schedule.days, (weekday + 6) % 7);
  return false;
}

}  // namespace vm
