#include "core/background.h"

#include <algorithm>
#include <system_error>

namespace vm {

void BackgroundThreads::join_finished_locked() {
  // A finished thread only has to leave the lock it pushed its id under, so joining it here is short.
  for (const auto id : finished_) {
    const auto it = std::find_if(threads_.begin(), threads_.end(),
                                 [&](const std::thread& t) { return t.get_id() == id; });
    if (it == threads_.end()) continue;
    it->join();
    threads_.erase(it);
  }
  finished_.clear();
}

bool BackgroundThreads::spawn(std::function<void()> fn) {
  std::lock_guard lk(mu_);
  if (stopping_) return false;
  join_finished_locked();  // short-lived threads (command tasks, closers) do not pile up
  try {
    threads_.emplace_back([this, fn = std::move(fn)] {
      fn();
      std::lock_guard done(mu_);
      finished_.push_back(std::this_thread::get_id());
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

bool BackgroundThreads::sleep_for(std::chrono::milliseconds d) {
  std::unique_lock lk(mu_);
  return !cv_.wait_for(lk, d, [&] { return stopping_; });
}

bool BackgroundThreads::stopping() const {
  std::lock_guard lk(mu_);
  return stopping_;
}

void BackgroundThreads::stop() {
  std::list<std::thread> running;
  {
    std::lock_guard lk(mu_);
    stopping_ = true;
    running.swap(threads_);
    finished_.clear();
  }
  cv_.notify_all();
  stop_.request_stop();  // ends the calls that took the token; a second call does nothing
  // Joined outside the lock: a thread that ends takes it to record that it has.
  const auto self = std::this_thread::get_id();
  for (auto& t : running) {
    if (t.get_id() == self) {
      t.detach();  // stop() called from one of our own threads: it ends when its work returns
    } else {
      t.join();
    }
  }
}

}  // namespace vm
