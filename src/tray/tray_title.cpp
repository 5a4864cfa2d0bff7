/*
 * Formats the tray text from values passed in. Without a timer the given time is turned into local
 * time and shown as a clock; with one, the remaining milliseconds get a prefix and are shown as a
 * countdown.
 */
#include "tray/tray_title.h"

#include <cstdio>

#include "core/app.h"

namespace vm {

std::string clock_title(const LocalTime& t, bool h24) {
  char buf[16];
  if (h24) {
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
  } else {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    std::snprintf(buf, sizeof buf, "%d:%02d", h12, t.minute);
  }
  return buf;
}

std::string timer_title(std::string_view kind, std::string_view phase, std::int64_t remaining_ms) {
  std::string out;
  if (kind != "pomo")
    out = "\u23F1 ";
  else if (phase == "work")
    out = "\u25CF ";
  else
    out = "\u25CC ";
  // Rounds up by testing the remainder, so 59001 ms gives 60 s and shows "01:00", and zero appears
  // only when no time is left.
  const std::int64_t s = remaining_ms <= 0 ? 0 : remaining_ms / 1000 + (remaining_ms % 1000 != 0 ? 1 : 0);
  char buf[48];
  if (s < 3600) {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>((s / 60) % 60), static_cast<long long>(s % 60));
  }
  return out + buf;
}

std::string tray_title_text(const std::optional<RunningTimer>& timer, std::int64_t now_ms, bool h24) {
  if (!timer) return clock_title(Clock::local(now_ms), h24);
  // A paused timer uses its stored remainder, so `now_ms` has no effect on it.
  const std::int64_t remaining = timer->paused ? timer->left : timer->end - now_ms;
  return timer_title(timer->kind, timer->phase, remaining);
}

std::string tray_tooltip_text(std::string_view title) {
  return "Velmora \u00B7 " + std::string(title);
}

}  // namespace vm
