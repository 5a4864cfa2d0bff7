#include "platform/clock.h"

#include <ctime>

#include "settings/settings.h"

namespace vm {

LocalTime Clock::local(std::int64_t ms) {
  // Floor division so instants before 1970 still land in the right second.
  std::int64_t secs = ms / 1000;
  if (ms % 1000 < 0) --secs;
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  localtime_r(&t, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                   tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

std::int64_t SystemClock::now_ms() const {
  return now_ms_at(source_());
}

}  // namespace vm
