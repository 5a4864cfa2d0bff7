#pragma once
// The background threads that work on App (the tick, the samplers): each runs while it may, and stop()
// asks them all to end and waits until they have, so App's owner can destroy it afterwards. The
// application itself never stops them: the process ends under them.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vm {

class BackgroundThreads {
 public:
  // Registers a thread about to start; false once stop() was called (then the thread must not start).
  [[nodiscard]] bool enter();
  // The thread has ended (or did not start after enter()).
  void leave();
  // Sleeps up to `d`; false as soon as stop() is called, and then the thread ends and calls leave().
  [[nodiscard]] bool sleep_for(std::chrono::milliseconds d);
  // Asks every thread to end and waits until each has called leave(). Safe to call twice.
  void stop();

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int live_ = 0;
  bool stopping_ = false;
};

}  // namespace vm
