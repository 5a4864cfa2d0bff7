#pragma once
// The one way time enters the core, so tests can hold the clock still.

#include <chrono>
#include <cstdint>

namespace vm {

// Local wall-clock fields of one instant, in the process's time zone (TZ).
struct LocalTime {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..60
  int weekday = 4;  // 0 = Sunday .. 6 = Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch.
  [[nodiscard]] virtual std::int64_t now_ms() const = 0;
  // The local fields of an instant. Not virtual on purpose: a fake clock moves time, the zone rules stay
  // the system's (tests pin them with a POSIX TZ string).
  [[nodiscard]] static LocalTime local(std::int64_t ms);
};

// The system's wall clock; 0 for any instant before 1970. The source is replaceable so that tests
// can set the clock where the system's cannot go.
class SystemClock final : public Clock {
 public:
  using Source = std::chrono::system_clock::time_point (*)();
  explicit SystemClock(Source source = &std::chrono::system_clock::now) : source_(source) {}
  [[nodiscard]] std::int64_t now_ms() const override;

 private:
  Source source_;
};

}  // namespace vm
