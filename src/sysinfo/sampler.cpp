/*
 * Runs a paced loop on a thread of the owner: `begin` first if there is one, then a full wait
 * before each pass.
 */
#include "sysinfo/sampler.h"

namespace vm {

bool start_sampler_thread(BackgroundThreads& owner, std::chrono::milliseconds period,
                          std::function<bool()> stopping, std::function<void()> begin,
                          std::function<void()> pass) {
  return owner.spawn(
      [&owner, period, stopping = std::move(stopping), begin = std::move(begin), pass = std::move(pass)] {
        if (begin) begin();
        while (owner.sleep_for(period)) {
          // Asked after the wait, so quitting during the sleep skips the pass that was due.
          if (stopping && stopping()) return;
          pass();
        }
      });
}

}  // namespace vm
