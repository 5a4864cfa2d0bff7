#pragma once
// The waits of the background update task: the application's own ends them when it stops its threads;
// tests step them one by one.

#include <cstdint>

namespace vm {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Waits `secs` seconds. False when the sleeper was stopped: the caller's loop ends.
  virtual bool sleep_secs(std::uint64_t secs) = 0;
};

}  // namespace vm
