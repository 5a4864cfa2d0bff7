#include "core/background.h"

namespace vm {

bool BackgroundThreads::enter() {
  std::lock_guard lk(mu_);
  if (stopping_) return false;
  ++live_;
  return true;
}

void BackgroundThreads::leave() {
  // Notified under the lock: once it is released, stop() may return and App be destroyed.
  std::lock_guard lk(mu_);
  --live_;
  cv_.notify_all();
}

bool BackgroundThreads::sleep_for(std::chrono::milliseconds d) {
  std::unique_lock lk(mu_);
  return !cv_.wait_for(lk, d, [&] { return stopping_; });
}

void BackgroundThreads::stop() {
  std::unique_lock lk(mu_);
  stopping_ = true;
  cv_.notify_all();
  cv_.wait(lk, [&] { return live_ == 0; });
}

}  // namespace vm
