#pragma once
// One background thread that runs posted jobs one at a time, in order: for desktop calls that may
// block (notifications, D-Bus inhibitions) and must never hold up the tick or the main thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace vm::gtk {

class Worker {
 public:
  // At most `max_queued` jobs wait; more are dropped, so a desktop service that never answers cannot
  // make the queue grow without bound.
  explicit Worker(std::size_t max_queued) : max_queued_(max_queued) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues `job`; the thread starts with the first one and is detached, so a Worker must live until
  // the process ends (give it static storage). False when the job was dropped.
  bool post(std::function<void()> job) {
    {
      std::lock_guard lk(mu_);
      if (jobs_.size() >= max_queued_) return false;
      jobs_.push_back(std::move(job));
      if (!started_) {
        std::thread([this] { run(); }).detach();
        started_ = true;
      }
    }
    cv_.notify_one();
    return true;
  }

 private:
  void run() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lk(mu_);
        cv_.wait(lk, [&] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  const std::size_t max_queued_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool started_ = false;
};

}  // namespace vm::gtk
