#pragma once
// The one owner of the threads that work on App (the tick, the samplers, the update task, command
// tasks, account work, identify closers). Every such thread is started here; stop() asks them all to
// end, wakes their waits and cancels their calls, and joins them, so App's owner can destroy it
// afterwards (at quit and in tests).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vm {

class BackgroundThreads {
 public:
  BackgroundThreads() = default;
  BackgroundThreads(const BackgroundThreads&) = delete;
  BackgroundThreads& operator=(const BackgroundThreads&) = delete;
  ~BackgroundThreads() { stop(); }

  // Runs `fn` on a thread of its own. False once stop() was called or when the system could not start
  // a thread; `fn` then never runs.
  [[nodiscard]] bool spawn(std::function<void()> fn);
  // Sleeps up to `d`; false as soon as stop() is called (the thread should then end).
  [[nodiscard]] bool sleep_for(std::chrono::milliseconds d);
  [[nodiscard]] bool stopping() const;
  // Requested by stop(): what a blocking call takes to end early (the credential store's calls).
  [[nodiscard]] std::stop_token stop_token() const { return stop_.get_token(); }
  // Asks every thread to end, wakes their waits and joins each. Safe to call twice.
  void stop();

 private:
  void join_finished_locked();

  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::list<std::thread> threads_;         // started and not joined yet
  std::vector<std::thread::id> finished_;  // of those, the ones whose work has returned
  std::stop_source stop_;                  // requested once, by stop()
  bool stopping_ = false;
};

}  // namespace vm
