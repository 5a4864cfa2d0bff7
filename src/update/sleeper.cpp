/*
 * Waits on a condition variable that a wake or a stop can end early.
 */
#include "update/sleeper.h"

#include <chrono>

namespace vm {

bool WakeableSleeper::sleep_secs(std::uint64_t secs) {
  std::unique_lock<std::mutex> l(mu_);
  cv_.wait_for(l, std::chrono::seconds(secs), [&] { return woken_ || stopped_; });
  // A wake ends one wait, even if it came before that wait began; a stop is permanent.
  woken_ = false;
  return !stopped_;
}

void WakeableSleeper::wake() {
  {
    std::lock_guard<std::mutex> l(mu_);
    woken_ = true;
  }
  cv_.notify_all();
}

void WakeableSleeper::stop() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stopped_ = true;
  }
  cv_.notify_all();
}

}  // namespace vm
