#pragma once
// The waits of the background update task. A wait is a condition-variable wait on the task's own
// thread, so it can be woken early (tests, and a stop) instead of parking a thread per wait.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vm {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Waits `secs` seconds. False when the sleeper was stopped: the caller's loop ends.
  virtual bool sleep_secs(std::uint64_t secs) = 0;
};

class WakeableSleeper final : public Sleeper {
 public:
  bool sleep_secs(std::uint64_t secs) override;
  // Ends the wait under way (or the next one, when none is) at once.
  void wake();
  // Ends every wait from now on with false.
  void stop();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool stopped_ = false;
};

}  // namespace vm
